#include "modes/tune_file.h"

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

std::string BackupName(const std::string& name) { return name + ".bak"; }

std::string WriteArrayFile(const std::string& name, const Design& d) {
  const std::string text = ArrayFileText(d);
  std::string backup;
  if (const auto old = platform::ReadFileBytes(name)) {
    backup = BackupName(name);
    platform::WriteWholeFile(backup, *old);
  }
  platform::WriteWholeFile(name, text);
  return backup;
}

}  // namespace tune
