#include "modes/tune_file.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "base/fault.h"
#include "base/result_text.h"
#include "platform/files.h"

namespace tune {

namespace {

// A number as arrdsign lays it out: a sign position (blank or "-") and a
// fraction without its leading zero (" .444"); the digits those that read
// back as the same double.
std::string Item(double v) {
  std::string t = cli::ShortestNumber(v);
  const bool negative = !t.empty() && t[0] == '-';
  if (negative) t.erase(0, 1);
  if (t.size() > 1 && t[0] == '0' && t[1] == '.') t.erase(0, 1);
  return (negative ? "-" : " ") + t;
}

std::string Join(const std::vector<double>& v) {
  std::string line;
  for (std::size_t i = 0; i < v.size(); ++i) line += (i ? "," : "") + Item(v[i]);
  return line;
}

}  // namespace

std::string ArrayFileText(const Design& d) {
  std::string t = Item(d.frequencyMHz) + " ," + Item(d.conductivity) + " ," + Item(d.dielectricConstant) + " ," +
                  Item(d.height) + " ," + Item(static_cast<double>(d.position.size())) + " \r\n";
  t += Join(d.position) + "\r\n";
  t += Join(d.length) + "\r\n";
  t += Join(d.diameterCm) + "\r\n";
  return t;
}

std::string BackupName(const std::string& name) {
  const std::size_t slash = name.rfind('/');
  const std::size_t baseStart = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t limit = platform::MaxNameBytes(name);
  const std::string plain = name + ".bak";
  if (name.size() - baseStart + 4 <= limit) return plain;
  // FNV-1a of the whole name: a backup name of its own.
  std::uint32_t h = 2166136261u;
  for (unsigned char c : name) h = (h ^ c) * 16777619u;
  char tail[16];
  std::snprintf(tail, sizeof tail, "~%08x.bak", static_cast<unsigned>(h));
  const std::size_t room = limit > 13 ? limit - 13 : 0;
  std::size_t keep = std::min(room, name.size() - baseStart);
  // Not in the middle of a UTF-8 character.
  while (keep > 0 && (static_cast<unsigned char>(name[baseStart + keep]) & 0xC0) == 0x80) --keep;
  return name.substr(0, baseStart + keep) + tail;
}

std::string WriteArrayFile(const std::string& name, const Design& d) {
  const auto old = platform::ReadFileVersion(name);
  WriteArrayFile(name, d, old, false);
  return old ? BackupName(name) : std::string();
}

std::string WriteArrayFile(const std::string& name, const Design& d, const std::optional<platform::FileVersion>& old,
                           bool leaveBackup) {
  const std::string text = ArrayFileText(d);
  if (old) {
    if (!leaveBackup) platform::WriteWholeFileLike(BackupName(name), old->bytes, old->stamp);
    platform::WriteWholeFileLike(name, text, old->stamp);
  } else {
    platform::WriteWholeFile(name, text);
  }
  return text;
}

TuningArray ReadTuningArray(const std::string& name) {
  platform::RequireInputFile(name);
  TuningArray a;
  // The bytes first: a change after them shows as a change at the next save.
  if (auto v = platform::ReadFileVersion(name)) a.bytes = std::move(v->bytes);
  if (arrayfile::ReadArrayFileItems(name, a.spec, a.design) != arrayfile::ReadOutcome::Ok) {
    platform::RequireInputFile(name);
    platform::RaiseFault(platform::Fault::FileNotFound, name);
  }
  a.design.position = a.spec.position;
  a.design.length = a.spec.length;
  return a;
}

}  // namespace tune
