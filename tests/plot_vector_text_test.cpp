// Stroke lettering: centring, cell pitch and number rendering.
#include "plot/vector_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/fault.h"
#include "platform/graphics.h"
#include "plot_fixtures.h"
#include "plot/glyphs.h"

namespace {

using platform::Surface;

using plot_fixtures::Ega;

std::vector<int> SetColumns(const Surface& s, int row) {
  std::vector<int> xs;
  for (int x = 0; x < s.Width(); ++x)
    if (s.PixelAt(x, row) == 15) xs.push_back(x);
  return xs;
}

bool SamePixels(const Surface& a, const Surface& b) {
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if (a.PixelAt(x, y) != b.PixelAt(x, y)) return false;
  return true;
}

TEST(PlotVectorText, PitchAtSizeOnePointTwoAlternates) {
  // "L" has its stem at u = 0, so halfway up only the cell edges are set.
  // w = round(8 * 5 * 1.2) = 48 fills the span exactly: x0 = xOffset.
  Surface s = Ega();
  plot::DrawVectorText(s, "LLLLL", 100, 80, 1.2, 48);
  EXPECT_EQ(SetColumns(s, 75), (std::vector<int>{100, 110, 119, 129, 138}));
}

TEST(PlotVectorText, CentredInTheSpan) {
  struct Case {
    std::string text;
    int xOffset, span;
    std::vector<int> stems;
  } cases[] = {
      {"L", 0, 640, {316}},                // (640 - 8) / 2
      {"LL", 10, 100, {52, 60}},           // (100 - 16) / 2 + 10
      {"LLLL", 100, 10, {89, 97, 105, 113}},  // wider than the span: (10 - 32) / 2 + 100
      {"L L", 0, 24, {0, 16}},             // the blank takes its cell
      {"L%L", 0, 24, {0, 16}},             // so does a character without a glyph
  };
  for (const Case& c : cases) {
    Surface s = Ega();
    plot::DrawVectorText(s, c.text, c.xOffset, 80, 1, c.span);
    EXPECT_EQ(SetColumns(s, 76), c.stems) << c.text;
  }
  Surface empty = Ega();
  plot::DrawVectorText(empty, "", 0, 80, 1, 640);
  plot::DrawVectorText(empty, "   #", 0, 80, 1, 640);
  EXPECT_EQ(empty.CountForeground(), 0);
}

TEST(PlotVectorNumber, DrawsTheRoundedTruncatedText) {
  struct Case {
    double value;
    int decimals;
    std::string cells;  // '_' an empty cell
    int decimalsAfter;
  } cases[] = {
      {12.345, 1, "_12.3", 1},        {2.5, 0, "_2", 0},         {0.25, 1, "_.2", 1},
      {-1.5, 0, "-2", 0},             {1234.5678, 2, "_1234.57", 2}, {1e20, 0, "_1E_20", 6},
      {180, 2, "_180", 2},            {-0.004, 2, "_0", 2},      {7.25, 1, "_7.2", 1},
  };
  for (const Case& c : cases) {
    const double size = 1.2;
    Surface got = Ega(), want = Ega();
    std::int16_t decimals = static_cast<std::int16_t>(c.decimals);
    plot::DrawVectorNumber(got, c.value, decimals, 20, 100, size);
    EXPECT_EQ(decimals, c.decimalsAfter) << c.value;
    for (std::size_t j = 0; j < c.cells.size(); ++j) {
      if (c.cells[j] == '_') continue;
      const int cell = static_cast<int>(std::nearbyint(8 * static_cast<double>(j) * size + 20));
      plot::DrawGlyph(want, *plot::FindGlyph(c.cells[j]), cell, 100, size);
    }
    EXPECT_TRUE(SamePixels(got, want)) << c.value << " as " << c.cells;
    EXPECT_GT(got.CountForeground(), 0);
  }
}

TEST(PlotVectorNumber, DecimalsOutsideZeroToEighteenAreAFault) {
  for (int bad : {-1, 19, 22}) {
    Surface s = Ega();
    std::int16_t d = static_cast<std::int16_t>(bad);
    try {
      plot::DrawVectorNumber(s, 1.5, d, 0, 50, 1);
      FAIL() << bad;
    } catch (const base::ProgramFault& f) {
      EXPECT_EQ(f.fault, base::Fault::InvalidOperation);
    }
  }
  Surface s = Ega();
  std::int16_t d = 18;
  plot::DrawVectorNumber(s, 1.5, d, 0, 50, 1);
  EXPECT_GT(s.CountForeground(), 0);
}

}  // namespace
