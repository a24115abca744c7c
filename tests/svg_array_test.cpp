// The array drawing: element names in the program's counting, spacings and
// boom length from the positions, one scale for both directions, and a
// well-formed picture for odd arrays too.
#include "plot/svg_array.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <regex>

#include "svg_samples.h"
#include "test_support.h"
#include "xml_check.h"

namespace {

using namespace plot::svg;

TEST(SvgArray, NamesSpacingsAndBoomOfTheTwelveElementArray) {
  SKIP_WITHOUT_PYTHON3();
  const ArrayDrawing d = svg_samples::TwelveElements();
  const std::string svg = ArraySvg(d);
  const auto parsed = xml_check::Parse(svg);
  ASSERT_TRUE(parsed.ok) << parsed.error;
  EXPECT_TRUE(parsed.HasText("R"));
  EXPECT_TRUE(parsed.HasText("DE"));
  for (int k = 1; k <= 10; ++k) EXPECT_TRUE(parsed.HasText("D" + std::to_string(k))) << k;
  EXPECT_FALSE(parsed.HasText("D11"));
  EXPECT_TRUE(parsed.HasText("feed"));
  EXPECT_TRUE(parsed.HasText("boom 4.992 m"));  // 4.991959 - 0
  EXPECT_TRUE(parsed.HasText("0.310"));         // R to DE
  EXPECT_TRUE(parsed.HasText("0.134"));         // DE to D1: .444 - .3101918
  EXPECT_TRUE(parsed.HasText("0.690"));         // D9 to D10

  // To scale: the reflector's line is 1.02789 / 4.991959 of the boom's.
  const std::regex line(R"re(<line x1="([-0-9.]+)" y1="([-0-9.]+)" x2="([-0-9.]+)" y2="([-0-9.]+)" stroke="#9a9a9a")re");
  std::smatch boom;
  ASSERT_TRUE(std::regex_search(svg, boom, line));
  const double boom_px = std::stod(boom[3]) - std::stod(boom[1]);
  const std::regex refl(R"re(<line x1="([-0-9.]+)" y1="([-0-9.]+)" x2="([-0-9.]+)" y2="([-0-9.]+)" stroke="#009E73")re");
  std::smatch r;
  ASSERT_TRUE(std::regex_search(svg, r, refl));
  EXPECT_NEAR((std::stod(r[4]) - std::stod(r[2])) / boom_px, 1.02789 / 4.991959, 0.001);
}

TEST(SvgArray, OddArraysGiveAWellFormedPicture) {
  SKIP_WITHOUT_PYTHON3();
  testing_support::ScopedFpTraps traps;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  ArrayDrawing one{"one <dipole>", "", {{0, 1, 0.01}}, 1};
  ArrayDrawing none{"nothing", "", {}, 1};
  ArrayDrawing odd{"odd & co", "", {{0, 1, 0.01}, {0, 1, 0.01}, {nan, 1e308, nan}, {-3, 0, 0}, {2, -1, 0}}, 9};
  for (const ArrayDrawing& d : {one, none, odd}) {
    const auto parsed = xml_check::Parse(ArraySvg(d));
    ASSERT_TRUE(parsed.ok) << d.title << ": " << parsed.error;
    EXPECT_TRUE(parsed.HasText(d.title));
  }
  EXPECT_EQ(ArrayElementName(one, 0), "DE");
  EXPECT_EQ(ArrayElementName(odd, 4), "DE");  // the driven index is clamped to the elements
  EXPECT_EQ(ArrayElementName(odd, 2), "R3");
}

}  // namespace
