// Shared test fixtures: a scratch working folder holding the delivered data
// files, and a virtual platform installed as the current one.
#pragma once

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "analysis/array_file.h"
#include "base/numeric.h"
#include "platform/fp_traps.h"
#include "platform/platform.h"
#include "platform/virtual.h"

namespace testing_support {

// Creates a fresh temporary folder, copies the files of data/ into it and
// makes it the current directory; the old directory comes back and the
// folder is removed on destruction.
class ScopedWorkDir {
 public:
  explicit ScopedWorkDir(bool copyData = true) {
    namespace fs = std::filesystem;
    old_ = fs::current_path();
    std::string tmpl = (fs::temp_directory_path() / "arrtest-XXXXXX").string();
    dir_ = mkdtemp(tmpl.data());
    if (copyData) {
      for (const auto& e : fs::directory_iterator(fs::path(ARR_SOURCE_DIR) / "data"))
        if (e.is_regular_file()) fs::copy_file(e.path(), dir_ / e.path().filename());
    }
    fs::current_path(dir_);
  }
  ~ScopedWorkDir() {
    std::error_code ec;
    std::filesystem::current_path(old_, ec);
    std::filesystem::remove_all(dir_, ec);
  }
  const std::filesystem::path& Path() const { return dir_; }

  static void Write(const std::string& name, const std::string& bytes) {
    std::ofstream f(name, std::ios::binary | std::ios::trunc);
    f << bytes;
  }
  static std::string Read(const std::string& name) {
    std::ifstream f(name, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
  }

 private:
  std::filesystem::path old_, dir_;
};

// The arithmetic traps on for the scope, as the programs run: a division
// by zero, an overflow or an invalid operation ends the test binary with
// SIGFPE instead of passing unnoticed.
class ScopedFpTraps {
 public:
  ScopedFpTraps() { platform::EnableFpTraps(); }
  ~ScopedFpTraps() { platform::DisableFpTraps(); }
  ScopedFpTraps(const ScopedFpTraps&) = delete;
  ScopedFpTraps& operator=(const ScopedFpTraps&) = delete;
};

// Installs a VirtualPlatform as the current platform for the scope, with
// the arithmetic traps on as the programs run on a platform.
class ScopedVirtualPlatform {
 public:
  ScopedVirtualPlatform() { platform::SetCurrent(&vp); }
  ~ScopedVirtualPlatform() { platform::SetCurrent(nullptr); }
  platform::VirtualPlatform vp;

 private:
  ScopedFpTraps traps_;
};

// The spec the program's reader makes of an array file with these numbers
// (frequency MHz, conductivity, dielectric constant, height m, then the
// positions m, lengths m and diameters cm of the elements).
inline base::ArraySpec MakeSpec(double f, double sigma, double epsr, double h, std::vector<double> y,
                                     std::vector<double> len, std::vector<double> dia) {
  base::Array items;
  items.frequencyMHz = f;
  items.ground = base::GroundOfItems(sigma, epsr);
  items.heightM = h;
  items.elements = base::StraightElements(y, len, dia);
  base::ArraySpec s;
  analysis::SpecFromItems("the test array", items, s);
  return s;
}

}  // namespace testing_support
