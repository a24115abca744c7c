#include "platform/distinct_outputs.h"

#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "platform/data_files.h"

namespace platform {

namespace {

namespace fs = std::filesystem;

// Where a name leads: its entries (the folder's device and inode and the
// last component, or the whole normalised path while the folder does not
// exist) and, for a regular file, the file itself and its count of links.
// An input is the file reading it opens, through links: the entry of its
// name and that of the name the links lead to.  An output is the entry
// itself, as the writer replaces a link of that name and never follows it.
struct Place {
  std::vector<std::string> entries;
  std::optional<std::pair<dev_t, ino_t>> file;
  nlink_t links = 0;
};

std::string Key(const struct stat& st) { return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino); }

enum class Use { Read, Written };

std::string EntryOf(const fs::path& path) {
  std::error_code ec;
  const fs::path whole = fs::absolute(path, ec).lexically_normal();
  std::string entry = "path " + (ec ? path.string() : whole.string());
  const fs::path leaf = path.filename();
  if (!leaf.empty() && leaf != "." && leaf != "..") {
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    struct stat st {};
    if (::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) entry = "entry " + Key(st) + "/" + leaf.string();
  }
  return entry;
}

Place PlaceOf(const std::string& name, Use use) {
  Place p;
  p.entries.push_back(EntryOf(fs::path(name)));
  if (use == Use::Read) {
    std::error_code ec;
    const fs::path target = fs::canonical(fs::path(name), ec);
    if (!ec) p.entries.push_back(EntryOf(target));
  }
  struct stat st {};
  const int got = use == Use::Read ? ::stat(name.c_str(), &st) : ::lstat(name.c_str(), &st);
  if (got == 0 && S_ISREG(st.st_mode)) {
    p.file = std::make_pair(st.st_dev, st.st_ino);
    p.links = st.st_nlink;
  }
  return p;
}

// One entry in common, or one file under two names: two entries lead to one
// file only when it has more than one link (a file that another program
// replaces between the two looks can show a freed inode again under the
// other name, with one link).
bool Same(const Place& a, const Place& b) {
  for (const std::string& x : a.entries)
    for (const std::string& y : b.entries)
      if (x == y) return true;
  return a.file && b.file && *a.file == *b.file && a.links > 1 && b.links > 1;
}

std::string Named(const NamedFile& f) { return f.what + " '" + f.name + "'"; }

}  // namespace

bool SameFile(const std::string& a, const std::string& b) {
  return Same(PlaceOf(a, Use::Written), PlaceOf(b, Use::Written));
}

std::vector<NamedFile> DataFileInputs() {
  std::vector<NamedFile> files;
  std::vector<std::string> folders = {""};
  for (const std::string& folder : {DataFolder(), InstalledDataFolder()})
    if (!folder.empty()) folders.push_back(folder);
  for (const std::string& folder : folders)
    for (const char* name : kDataFileNames)
      files.push_back({"the data file", folder.empty() ? std::string(name) : (fs::path(folder) / name).string()});
  return files;
}

std::string OutputClash(const std::vector<NamedFile>& inputs, const std::vector<NamedFile>& outputs) {
  std::vector<NamedFile> read = inputs;
  for (const NamedFile& d : DataFileInputs()) read.push_back(d);
  std::vector<Place> readPlaces, written;
  for (const NamedFile& f : read) readPlaces.push_back(PlaceOf(f.name, Use::Read));
  for (std::size_t o = 0; o < outputs.size(); ++o) {
    const Place p = PlaceOf(outputs[o].name, Use::Written);
    for (std::size_t i = 0; i < read.size(); ++i)
      if (Same(p, readPlaces[i]))
        return Named(outputs[o]) + " is the same file as " + Named(read[i]) +
               ": an output must not replace a file the mode reads";
    for (std::size_t e = 0; e < written.size(); ++e)
      if (Same(p, written[e]))
        return Named(outputs[o]) + " is the same file as " + Named(outputs[e]) + ": each output needs a file of its own";
    written.push_back(p);
  }
  return {};
}

}  // namespace platform
