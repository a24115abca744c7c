// The floating-point traps that make arithmetic faults stop the program
// (division by zero, overflow, invalid operation).  RunProgram turns them on
// for the program's body; calls into libraries that may raise these
// exceptions on purpose (libchafa, glib, libpng) are wrapped in FpTrapsOff.
#pragma once

#include <fenv.h>

namespace platform {

constexpr int kFpTraps = FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID;

inline void EnableFpTraps() {
  feclearexcept(FE_ALL_EXCEPT);  // a flag raised earlier must not trap at once
  feenableexcept(kFpTraps);
}

inline void DisableFpTraps() {
  fedisableexcept(FE_ALL_EXCEPT);
  feclearexcept(FE_ALL_EXCEPT);
}

// While it lives, no floating-point exception traps; on destruction the
// flags raised meanwhile are cleared and the traps come back as they were.
class FpTrapsOff {
 public:
  FpTrapsOff() : saved_(fegetexcept()) { fedisableexcept(FE_ALL_EXCEPT); }
  ~FpTrapsOff() {
    feclearexcept(FE_ALL_EXCEPT);
    if (saved_) feenableexcept(saved_);
  }
  FpTrapsOff(const FpTrapsOff&) = delete;
  FpTrapsOff& operator=(const FpTrapsOff&) = delete;

 private:
  int saved_;
};

// While it lives, the traps are on (a computation that relies on them, run
// from code that holds them off); on destruction they are as they were.
class FpTrapsOn {
 public:
  FpTrapsOn() : saved_(fegetexcept()) { EnableFpTraps(); }
  ~FpTrapsOn() {
    fedisableexcept(FE_ALL_EXCEPT);
    feclearexcept(FE_ALL_EXCEPT);
    if (saved_) feenableexcept(saved_);
  }
  FpTrapsOn(const FpTrapsOn&) = delete;
  FpTrapsOn& operator=(const FpTrapsOn&) = delete;

 private:
  int saved_;
};

}  // namespace platform
