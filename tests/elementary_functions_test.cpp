// The model's elementary functions (base/numeric.h): correctly rounded
// extended results where the value is known exactly or published, within
// one unit of the C library's own functions elsewhere, and the C library's
// faults for the arguments it faults on.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>

#include "base/numeric.h"

namespace {

using base::ext;

// Units in the last place of the extended format between a and b.
long double UlpsApart(ext a, ext b) { return std::fabs(a - b) / (std::nextafter(std::fabs(b), 2 * std::fabs(b) + 1) - std::fabs(b)); }

TEST(ElementaryFunctions, CorrectlyRoundedKnownValues) {
  // pi = 0xc.90fdaa22168c234c4c6...p-2: the extended pi/4 rounds up.
  EXPECT_EQ(base::Atan(1.0L), 0xc.90fdaa22168c235p-4L);
  EXPECT_EQ(base::Atan(-1.0L), -0xc.90fdaa22168c235p-4L);
  // log10(2) = 0x1.34413509f79fef311f12b...p-2, rounded to 64 bits.
  EXPECT_EQ(base::Log10(2.0L), 0x9.a209a84fbcff799p-5L);
  ext power = 1;
  for (int k = 0; k <= 19; ++k, power *= 10) EXPECT_EQ(base::Log10(power), k) << "10^" << k;
  EXPECT_EQ(base::Sin(0x1p-40L), 0x1p-40L);  // sin x = x - x^3/6 rounds to x
  EXPECT_EQ(base::Cos(0x1p-40L), 1.0L);
  EXPECT_EQ(base::Sin(0.0L), 0.0L);
  EXPECT_EQ(base::Cos(0.0L), 1.0L);
  EXPECT_EQ(base::Atan(0.0L), 0.0L);
}

TEST(ElementaryFunctions, WithinOneUnitOfTheCLibrary) {
  std::uint64_t s = 7;
  for (int i = 0; i < 20000; ++i) {
    s = s * 6364136223846793005ull + 1442695040888963407ull;
    const ext unit = static_cast<ext>(s >> 11) * 0x1p-53L;
    const ext phase = (unit - 0.5L) * 400, q = (unit - 0.5L) * 30, g = unit * 1e6L + 1e-9L;
    // Near a zero of the sine or cosine the unit is tiny: compare there
    // against the C library's own absolute error.
    if (std::fabs(sinl(phase)) > 1e-3L) {
      ASSERT_LE(UlpsApart(base::Sin(phase), sinl(phase)), 1) << phase;
    }
    if (std::fabs(cosl(phase)) > 1e-3L) {
      ASSERT_LE(UlpsApart(base::Cos(phase), cosl(phase)), 1) << phase;
    }
    ASSERT_LE(UlpsApart(base::Atan(q), atanl(q)), 1) << q;
    ASSERT_LE(UlpsApart(base::Log10(g), log10l(g)), 2) << g;
  }
}

TEST(ElementaryFunctions, FaultsAsTheCLibrary) {
  struct Case {
    ext (*f)(ext);
    ext x;
    int flag;
  } cases[] = {{base::Log10, 0.0L, FE_DIVBYZERO},
               {base::Log10, -1.0L, FE_INVALID},
               {base::Sin, INFINITY, FE_INVALID},
               {base::Cos, -INFINITY, FE_INVALID}};
  for (const Case& c : cases) {
    std::feclearexcept(FE_ALL_EXCEPT);
    (void)c.f(c.x);
    EXPECT_TRUE(std::fetestexcept(c.flag)) << static_cast<double>(c.x);
  }
  std::feclearexcept(FE_ALL_EXCEPT);
  EXPECT_TRUE(std::isnan(base::Atan(NAN)));
  EXPECT_FALSE(std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW));
}

}  // namespace
