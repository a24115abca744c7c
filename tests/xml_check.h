// An independent check of the SVG and HTML writers: python3's standard XML
// parser (xml.etree.ElementTree, on expat) reads the text, and what it saw
// comes back: the number of elements of each tag and the character data of
// every element, one line each (line ends in the data written as "\n").
// Tests skip when python3 is not on PATH.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace xml_check {

// The python3 on PATH, if any.
inline std::optional<std::string> Python3() {
  const char* path = std::getenv("PATH");
  if (!path) return std::nullopt;
  std::stringstream dirs(path);
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    if (dir.empty()) continue;
    const std::filesystem::path p = std::filesystem::path(dir) / "python3";
    if (::access(p.c_str(), X_OK) == 0) return p.string();
  }
  return std::nullopt;
}

struct Parsed {
  bool ok = false;
  std::string error;                  // the parser's message when not ok
  std::map<std::string, int> tags;    // local names (namespace dropped)
  std::vector<std::string> texts;     // the text of each element that has one, in document order
  // True when one element's text is exactly `s`.
  bool HasText(const std::string& s) const {
    for (const auto& t : texts)
      if (t == s) return true;
    return false;
  }
};

inline constexpr const char* kScript = R"py(
import sys, collections, xml.etree.ElementTree as ET
try:
    root = ET.parse(sys.argv[1]).getroot()
except ET.ParseError as e:
    print("ERROR " + str(e)); sys.exit(0)
print("OK")
tags = collections.Counter(el.tag.split('}')[-1] for el in root.iter())
print(" ".join("%s=%d" % kv for kv in sorted(tags.items())))
for el in root.iter():
    if el.text and el.text.strip():
        print("T " + el.text.replace("\\", "\\\\").replace("\n", "\\n"))
)py";

// Parses `text`; ok false with the message when it is not well-formed.
inline Parsed Parse(const std::string& text) {
  Parsed r;
  const std::optional<std::string> python = Python3();
  if (!python) {
    r.error = "no python3";
    return r;
  }
  static int counter = 0;
  const std::string base = (std::filesystem::temp_directory_path() /
                            ("xmlcheck-" + std::to_string(::getpid()) + "-" + std::to_string(++counter)))
                               .string();
  std::ofstream(base + ".xml", std::ios::binary) << text;
  std::ofstream(base + ".py", std::ios::binary) << kScript;
  const std::string cmd = "PYTHONIOENCODING=utf-8 '" + *python + "' '" + base + ".py' '" + base + ".xml'";
  std::string out;
  if (FILE* p = ::popen(cmd.c_str(), "r")) {
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    ::pclose(p);
  }
  std::filesystem::remove(base + ".xml");
  std::filesystem::remove(base + ".py");
  std::stringstream lines(out);
  std::string line;
  std::getline(lines, line);
  if (line != "OK") {
    r.error = line.empty() ? "python3 printed nothing" : line;
    return r;
  }
  r.ok = true;
  std::getline(lines, line);
  std::stringstream counts(line);
  std::string kv;
  while (counts >> kv) {
    const auto eq = kv.find('=');
    r.tags[kv.substr(0, eq)] = std::stoi(kv.substr(eq + 1));
  }
  while (std::getline(lines, line)) {
    if (line.rfind("T ", 0) != 0) continue;
    std::string t;
    for (std::size_t i = 2; i < line.size(); ++i) {
      if (line[i] == '\\' && i + 1 < line.size()) {
        t += line[i + 1] == 'n' ? '\n' : line[i + 1];
        ++i;
      } else {
        t += line[i];
      }
    }
    r.texts.push_back(t);
  }
  return r;
}

}  // namespace xml_check

// Skips the test when python3 is absent.
#define SKIP_WITHOUT_PYTHON3()                                              \
  do {                                                                      \
    if (!xml_check::Python3()) GTEST_SKIP() << "python3 not found on PATH"; \
  } while (0)
