// The model's sine, cosine, arctangent and common logarithm: evaluated in
// binary128 by GCC's libquadmath, which is software arithmetic on integer
// registers (no x87 transcendental instruction, no CPU-dependent dispatch),
// then rounded once to the extended format.
#if __has_include(<quadmath.h>)
#include <quadmath.h>
#else
// The header is GCC's own; another compiler (clang for the fuzz build)
// links the same library through these four of its declarations.
extern "C" {
__float128 sinq(__float128);
__float128 cosq(__float128);
__float128 atanq(__float128);
__float128 log10q(__float128);
}
#endif

#include <cmath>

#include "base/numeric.h"

namespace base {

namespace {

// An argument the software path serves: finite and not zero (zero and the
// rest keep the C library's exact results and faults).
bool Ordinary(ext x) { return std::isfinite(x) && x != 0; }

}  // namespace

ext Sin(ext x) { return Ordinary(x) ? static_cast<ext>(sinq(static_cast<__float128>(x))) : std::sin(x); }

ext Cos(ext x) { return Ordinary(x) ? static_cast<ext>(cosq(static_cast<__float128>(x))) : std::cos(x); }

ext Atan(ext x) { return Ordinary(x) ? static_cast<ext>(atanq(static_cast<__float128>(x))) : std::atan(x); }

ext Log10(ext x) {
  return Ordinary(x) && x > 0 ? static_cast<ext>(log10q(static_cast<__float128>(x))) : std::log10(x);
}

}  // namespace base
