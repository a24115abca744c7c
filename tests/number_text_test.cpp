#include "base/number_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "analysis/array_file.h"
#include "base/fault.h"

using base::FillTemplate;
using base::NumberText;

struct NumberCase {
  double value;
  int digits;
  const char* text;
};

TEST(NumberText, Forms) {
  const NumberCase cases[] = {
      {0, 15, " 0"},
      {0.5, 7, " .5"},
      {-2.5, 7, "-2.5"},
      {146, 7, " 146"},
      {9999, 7, " 9999"},
      {0.0719592, 5, " 7.1959E-2"},  // s - E = 6 > 5 digits
      {0.0150087, 7, " .0150087"},   // s - E = 7 still fits
      {1e20, 15, " 1E+20"},
      {1e7, 7, " 1E+7"},
      {1e6, 7, " 1000000"},
      {0.01436484, 7, " 1.436484E-2"},
      {2.053425, 7, " 2.053425"},
      {-0.25, 15, "-.25"},
      {1234567.8, 7, " 1234568"},
      {0.1, 15, " .1"},
      {123.456, 4, " 123.5"},
      {99999.5, 5, " 1E+5"},        // rounding carries into a new digit
      {-1e-20, 15, "-1E-20"},
      {12.3456, 4, " 12.35"},
      {7.1234, 4, " 7.123"},
  };
  for (const auto& c : cases) EXPECT_EQ(NumberText(c.value, c.digits), c.text) << c.value << " / " << c.digits;
  EXPECT_EQ(base::PlainNumber(146, 7), " 146 ");
  EXPECT_EQ(base::CompactNumber(-1, 15), "-1");
}

struct TemplateCase {
  const char* tmpl;
  std::vector<base::TemplateValue> values;
  const char* text;
};

TEST(PrintTemplate, Fields) {
  const TemplateCase cases[] = {
      {"#.##", {2.125}, "2.13"},            // half away from zero
      {"##.##", {-2.125}, "-2.13"},
      {"###.#", {1234.5}, "%1234.5"},       // does not fit: written in full after "%"
      {"###.##", {0.25}, "  0.25"},         // one zero before the point
      {"###.##", {-0.001}, " -0.00"},       // the sign of the unrounded value
      {"###.##", {0.004}, "  0.00"},
      {"####.##", {-135.5}, "-135.50"},
      {"###.##", {100.0}, "100.00"},
      {"\\   \\", {std::string("(D1)")}, "(D1) "},
      {"   ###         ###.##       ###.#", {2.0, 100.0, 100.0}, "     2         100.00       100.0"},
      {"Zin = ######.## +j( ######.## )  ohms", {31.25, -7.5}, "Zin =     31.25 +j(     -7.50 )  ohms"},
      {"Free Memory ###.## K", {640.0}, "Free Memory 640.00 K"},
      {"##", {7.5}, " 8"},
      {"##", {-10.0}, "%-10"},
      {"#.#", {0.0}, "0.0"},
      {"F=####.### Mhz", {146.0}, "F= 146.000 Mhz"},
      {"#.##", {9.996}, "%10.00"},            // rounding carries out of the field
      {"at ###.# deg", {-45.0}, "at -45.0 deg"},
  };
  for (const auto& c : cases) EXPECT_EQ(FillTemplate(c.tmpl, c.values), c.text) << c.tmpl;
}

TEST(PrintTemplate, OverflowShiftsTheRestOfTheLine) {
  EXPECT_EQ(FillTemplate("   ###         ###.##       ###.#", {3.0, 1234.567, 100.0}),
            "     3         %1234.57       100.0");
}

TEST(NumberText, NotFiniteIsAFault) {
  EXPECT_THROW(NumberText(1.0 / 0.0 * 0.0, 7), base::ProgramFault);
}

// Number text and number reading under a C locale whose decimal point is a
// comma (German): the files and screens keep ".", and "." is read as the
// point.  The locale is generated for the test; without localedef or its
// sources the test is skipped.
TEST(NumberText, IndependentOfADecimalCommaLocale) {
  const std::string dir = (std::filesystem::temp_directory_path() / "arrtest-locale").string();
  const std::string make = "localedef -i de_DE -f UTF-8 " + dir + "/de_DE.UTF-8 >/dev/null 2>&1";
  std::filesystem::create_directories(dir);
  if (!std::filesystem::exists(dir + "/de_DE.UTF-8/LC_NUMERIC") && std::system(make.c_str()) != 0)
    GTEST_SKIP() << "localedef cannot make de_DE.UTF-8";
  setenv("LOCPATH", dir.c_str(), 1);
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 cannot be set";
  ASSERT_STREQ(std::localeconv()->decimal_point, ",");
  const std::string text = NumberText(1.5, 7) + NumberText(-4.529253e-3, 7) + FillTemplate("###.##", {2.25});
  const double read[] = {base::ParseNumber("1.5"), base::ParseNumber("-2.5E-3"),
                         base::NumericAnswer(" 146.25")};
  std::setlocale(LC_NUMERIC, "C");
  unsetenv("LOCPATH");
  EXPECT_EQ(text, " 1.5-4.529253E-3  2.25");
  EXPECT_EQ(read[0], 1.5);
  EXPECT_EQ(read[1], -2.5e-3);
  EXPECT_EQ(read[2], 146.25);
}
