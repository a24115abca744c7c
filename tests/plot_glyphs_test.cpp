// The stroke font: its character set and the pixels its strokes set.
#include "plot/glyphs.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/graphics.h"
#include "plot_fixtures.h"

namespace {

using platform::Surface;

using plot_fixtures::Ega;

Surface Drawn(char ch, int x, int y, double size) {
  Surface s = Ega();
  plot::DrawGlyph(s, *plot::FindGlyph(ch), x, y, size);
  return s;
}

TEST(PlotGlyphs, ExactlyTheSeventyOneCharacters) {
  const std::string expected =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ,/:()1234567890.-=+";
  std::string table;
  for (const plot::Glyph& g : plot::GlyphTable()) table += g.ch;
  EXPECT_EQ(table, expected);
  for (int c = 0; c < 256; ++c) {
    const char ch = static_cast<char>(c);
    const bool has = expected.find(ch) != std::string::npos && c != 0;
    EXPECT_EQ(plot::FindGlyph(ch) != nullptr, has) << c;
    if (has) {
      EXPECT_EQ(plot::FindGlyph(ch)->ch, ch);
    }
  }
}

TEST(PlotGlyphs, LowerCaseIAtSizeOne) {
  Surface s = Drawn('i', 100, 50, 1);
  for (int y = 45; y <= 50; ++y) EXPECT_EQ(s.PixelAt(102, y), 15) << y;
  EXPECT_EQ(s.PixelAt(102, 44), 1);
  EXPECT_EQ(s.PixelAt(102, 43), 15);  // the dot
  EXPECT_EQ(s.CountForeground(), 7);
}

TEST(PlotGlyphs, CrossBarsStartLeftOfTheCell) {
  // "t" at size 2: the bar (-1, 5) to (2, 5) runs from x = 98 to 104 on y = 40.
  Surface t = Drawn('t', 100, 50, 2);
  for (int x = 98; x <= 104; ++x) EXPECT_EQ(t.PixelAt(x, 40), 15) << x;
  EXPECT_EQ(t.PixelAt(97, 40), 1);
  EXPECT_EQ(t.PixelAt(105, 40), 1);
  // "f": its bar at v = 3.
  Surface f = Drawn('f', 100, 50, 2);
  EXPECT_EQ(f.PixelAt(98, 44), 15);
  EXPECT_EQ(f.PixelAt(97, 44), 1);
}

TEST(PlotGlyphs, ZeroAndCapitalOSetTheSamePixels) {
  for (double size : {1.0, 1.2, 2.0, 3.7}) {
    Surface zero = Drawn('0', 100, 50, size), oh = Drawn('O', 100, 50, size);
    EXPECT_GT(zero.CountForeground(), 0);
    for (int y = 0; y < 60; ++y)
      for (int x = 90; x < 130; ++x) ASSERT_EQ(zero.PixelAt(x, y), oh.PixelAt(x, y)) << size << " " << x << "," << y;
  }
}

TEST(PlotGlyphs, FractionalCoordinatesUseTheThirtyTwoBitConstants) {
  // Where exact decimal coordinates would fall on a half pixel, the 32-bit
  // constants tip the rounding: 5 x 0.85f is a little above 4.25, k / 1.6f
  // a little below k x 0.625.
  struct Case {
    char ch;
    double size;
    int ox, oy;
    int setX, setY;      // set with the 32-bit constants
    int clearX, clearY;  // what exact decimals would have set instead
  } cases[] = {
      {'a', 10, 100, 60, 140, 17, 139, 17},  // (4, 4.25): y = 17.4999988 -> 17, not 18
      {'s', 4, 100, 51, 100, 49, 100, 48},   // (0, 0.625): y = 48.50000004 -> 49
  };
  for (const Case& c : cases) {
    Surface s = Drawn(c.ch, c.ox, c.oy, c.size);
    EXPECT_EQ(s.PixelAt(c.setX, c.setY), 15) << c.ch;
    EXPECT_EQ(s.PixelAt(c.clearX, c.clearY), 1) << c.ch;
  }
  // "1": the flag ends at (0.5, 7); at size 2 that is exactly x = 101.
  Surface one = Drawn('1', 100, 50, 2);
  EXPECT_EQ(one.PixelAt(101, 36), 15);
  EXPECT_EQ(one.PixelAt(100, 36), 1);
}

TEST(PlotGlyphs, CaseMatters) {
  Surface lower = Drawn('a', 100, 50, 2), upper = Drawn('A', 100, 50, 2);
  int differences = 0;
  for (int y = 20; y < 60; ++y)
    for (int x = 90; x < 120; ++x) differences += lower.PixelAt(x, y) != upper.PixelAt(x, y);
  EXPECT_GT(differences, 10);
}

}  // namespace
