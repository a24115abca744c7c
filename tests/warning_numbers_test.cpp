// The numbers of the warning lines: rounded to what they mean, towards the
// limit a value was moved to, a file's value as it was typed.
#include <gtest/gtest.h>

#include "base/warning_numbers.h"

namespace {

using base::Rounding;

TEST(WarningNumbers, HeightsToTheCentimetreTowardsTheLimit) {
  struct Case {
    double metres;
    Rounding rounding;
    const char* text;
  } cases[] = {
      {9.9680804559439, Rounding::Down, "9.96 m"},  // cut to 5 wavelengths at 150.38 MHz
      {9.99999959282751, Rounding::Down, "9.99 m"},  // so close to 10 m that nearest would read as not cut
      {9.9680804559439, Rounding::Nearest, "9.97 m"},
      {0.25667807174055546, Rounding::Up, "0.26 m"},  // raised to lambda/8 at 146 MHz
      {0.25, Rounding::Up, "0.25 m"},                 // on a centimetre: stays
      {0.29, Rounding::Down, "0.29 m"},               // 0.29 * 100 is 28.999999999999996
      {3.4699072661223234, Rounding::Down, "3.46 m"},
  };
  for (const Case& c : cases) EXPECT_EQ(base::HeightText(c.metres, c.rounding), c.text) << c.metres;
}

TEST(WarningNumbers, LengthsAsATapeHoldsThem) {
  struct Case {
    double metres;
    Rounding rounding;
    const char* text;
  } cases[] = {
      {1.7967465021838882, Rounding::Down, "1.796 m"},  // 7 lambda/8 at 146 MHz: mm from a metre up
      {1.7967465021838882, Rounding::Nearest, "1.797 m"},
      {0.25667807174055546, Rounding::Up, "0.2567 m"},  // lambda/8: 0.1 mm below a metre
      {0.026059044827586208, Rounding::Nearest, "0.0261 m"},
      {18.53, Rounding::Down, "18.530 m"},
  };
  for (const Case& c : cases) EXPECT_EQ(base::LengthText(c.metres, c.rounding), c.text) << c.metres;
}

TEST(WarningNumbers, FileValuesAsTyped) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {10, "10"}, {0.1, "0.1"}, {0.9837945, "0.9837945"}, {1030, "1030"},
      // A value a script wrote to 17 digits: 7 of them.
      {0.026059044827586208, "0.02605904"}, {9.99999959282751, "10"},
  };
  for (const Case& c : cases) EXPECT_EQ(base::GivenText(c.value), c.text) << c.value;
}

}  // namespace
