// The plot screen surface: mode table, rounding, patterns, clipping, the
// current point and PNG output.
#include "platform/graphics.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <set>
#include <utility>

#include "base/fault.h"
#include "platform/platform.h"
#include "graphics/png_image.h"
#include "test_support.h"

namespace {

using platform::Surface;

Surface Ega() { return Surface(*platform::LookupGraphicsMode(9)); }

std::set<std::pair<int, int>> SetPixels(const Surface& s) {
  std::set<std::pair<int, int>> out;
  for (int y = 0; y < s.Height(); ++y)
    for (int x = 0; x < s.Width(); ++x)
      if (s.PixelAt(x, y) == s.Foreground()) out.insert({x, y});
  return out;
}

TEST(GraphicsModes, TableHasTheRealSizes) {
  struct Case {
    int mode, w, h, colours;
  } cases[] = {{1, 320, 200, 4},  {2, 640, 200, 2},  {3, 720, 348, 2},  {7, 320, 200, 16}, {8, 640, 200, 16},
               {9, 640, 350, 16}, {10, 640, 350, 2}, {11, 640, 480, 2}, {12, 640, 480, 16}};
  for (const Case& c : cases) {
    auto m = platform::LookupGraphicsMode(c.mode);
    ASSERT_TRUE(m) << c.mode;
    EXPECT_EQ(m->width, c.w) << c.mode;
    EXPECT_EQ(m->height, c.h) << c.mode;
    EXPECT_EQ(m->colours, c.colours) << c.mode;
  }
  for (int unknown : {0, 4, 5, 6, 13, 256, -1}) EXPECT_FALSE(platform::LookupGraphicsMode(unknown)) << unknown;
}

TEST(GraphicsModes, UnknownModeIsUnsupportedFault) {
  testing_support::ScopedVirtualPlatform v;
  try {
    platform::Current().SetGraphicsMode(4);
    FAIL() << "mode 4 accepted";
  } catch (const base::ProgramFault& f) {
    EXPECT_EQ(f.fault, base::Fault::Unsupported);
  }
  platform::Current().SetGraphicsMode(12);
  EXPECT_EQ(platform::Current().Graphics().Width(), 640);
  EXPECT_EQ(platform::Current().Graphics().Height(), 480);
}

TEST(GraphicsSurface, CoordinatesRoundHalvesToEven) {
  struct Case {
    double x, y;
    int px, py;
  } cases[] = {{2.5, 3.5, 2, 4}, {3.5, 0.5, 4, 0}, {10.49, 10.51, 10, 11}, {-0.5, 1.5, 0, 2}};
  for (const Case& c : cases) {
    Surface s = Ega();
    s.SetColours(15, 1);
    s.Point(c.x, c.y);
    EXPECT_EQ(SetPixels(s), (std::set<std::pair<int, int>>{{c.px, c.py}})) << c.x << "," << c.y;
    EXPECT_EQ(s.CurrentX(), c.px);
    EXPECT_EQ(s.CurrentY(), c.py);
  }
}

TEST(GraphicsSurface, PatternBitsMostSignificantFirstFromTheStart) {
  struct Case {
    std::uint16_t pattern;
    bool reversed;
    const char* bits;  // pixels x = 0..31 on row 5
  } cases[] = {
      {0xAAAA, false, "10101010101010101010101010101010"},
      {0xAAAA, true, "01010101010101010101010101010101"},  // counted from x = 31
      {0x8000, false, "10000000000000001000000000000000"},
      {0xF0F0, false, "11110000111100001111000011110000"},
      {0x2492, false, "00100100100100100010010010010010"},
      {0xFFFF, false, "11111111111111111111111111111111"},
  };
  for (const Case& c : cases) {
    Surface s = Ega();
    if (c.reversed)
      s.Line(31, 5, 0, 5, c.pattern);
    else
      s.Line(0, 5, 31, 5, c.pattern);
    std::string row;
    for (int x = 0; x < 32; ++x) row += s.PixelAt(x, 5) == 15 ? '1' : '0';
    EXPECT_EQ(row, c.bits) << std::hex << c.pattern << " reversed " << c.reversed;
    EXPECT_EQ(s.PixelAt(32, 5), 1);
  }
}

TEST(GraphicsSurface, ZeroPatternBitsLeavePixelsAsTheyWere) {
  Surface s = Ega();
  s.SetColours(4, 1);
  s.Line(0, 0, 15, 0);
  s.SetColours(15, 1);
  s.Line(0, 0, 15, 0, 0xFF00);
  for (int x = 0; x < 8; ++x) EXPECT_EQ(s.PixelAt(x, 0), 15);
  for (int x = 8; x < 16; ++x) EXPECT_EQ(s.PixelAt(x, 0), 4);
}

TEST(GraphicsSurface, SamePixelsInEitherDirection) {
  const double lines[][4] = {{0, 0, 7, 3}, {3, 1, 10, 20}, {5, 5, 0, 8}, {100, 10, 3, 11}, {2, 2, 9, 2}};
  for (const auto& l : lines) {
    Surface a = Ega(), b = Ega();
    a.Line(l[0], l[1], l[2], l[3]);
    b.Line(l[2], l[3], l[0], l[1]);
    EXPECT_EQ(SetPixels(a), SetPixels(b));
    // Connected: as many pixels as the major extent plus one.
    long extent = std::lround(std::max(std::fabs(l[2] - l[0]), std::fabs(l[3] - l[1]))) + 1;
    EXPECT_EQ(static_cast<long>(SetPixels(a).size()), extent);
  }
}

TEST(GraphicsSurface, ClipsAtTheEdgesWithoutRejecting) {
  Surface s = Ega();
  s.Line(-100, 10, 1000, 10);
  EXPECT_EQ(s.CountForeground(), 640);
  EXPECT_EQ(s.PixelAt(0, 10), 15);
  EXPECT_EQ(s.PixelAt(639, 10), 15);
  EXPECT_EQ(s.CurrentX(), 1000);

  // A diagonal from far outside crosses the whole screen; only the visible
  // part costs anything.
  Surface d = Ega();
  d.Line(-1e12, -1e12, 1e12, 1e12);
  EXPECT_EQ(d.CountForeground(), 350);
  EXPECT_EQ(d.PixelAt(349, 349), 15);

  // Entirely outside: nothing drawn, the current point still moves there.
  Surface o = Ega();
  o.Line(-50, -50, -10, 700);
  o.Point(700, 20);
  EXPECT_EQ(o.CountForeground(), 0);
  EXPECT_EQ(o.CurrentX(), 700);
  EXPECT_EQ(o.PixelAt(-1, 0), -1);
  EXPECT_EQ(o.PixelAt(640, 0), -1);
}

TEST(GraphicsSurface, LineToBoxAndCurrentPoint) {
  Surface s = Ega();
  s.Point(10, 10);
  s.LineTo(20, 10);
  s.LineTo(20, 15);
  EXPECT_EQ(s.PixelAt(15, 10), 15);
  EXPECT_EQ(s.PixelAt(20, 13), 15);
  EXPECT_EQ(s.CountForeground(), 11 + 5);

  Surface b = Ega();
  b.Box(100, 50, 110, 40);
  EXPECT_EQ(b.CountForeground(), 2 * 11 + 2 * 9);
  for (auto [x, y] : {std::pair{100, 50}, {110, 40}, {105, 40}, {100, 45}, {110, 45}}) EXPECT_EQ(b.PixelAt(x, y), 15);
  EXPECT_EQ(b.PixelAt(105, 45), 1);
  EXPECT_EQ(b.CurrentX(), 110);
  EXPECT_EQ(b.CurrentY(), 40);
}

TEST(GraphicsSurface, NotANumberIsAFault) {
  Surface s = Ega();
  try {
    s.Line(0, 0, std::nan(""), 3);
    FAIL();
  } catch (const base::ProgramFault& f) {
    EXPECT_EQ(f.fault, base::Fault::InvalidOperation);
  }
}

TEST(GraphicsSurface, DisplayColoursAndMonochrome) {
  Surface c(*platform::LookupGraphicsMode(12));
  c.SetColours(15, 1);
  c.Clear();
  c.Point(3, 0);
  auto px = c.DisplayPixels();
  EXPECT_EQ(px[0], (platform::Rgb{0, 0, 170}));
  EXPECT_EQ(px[3], (platform::Rgb{255, 255, 255}));

  Surface m(*platform::LookupGraphicsMode(11));
  m.SetColours(15, 1);
  m.Clear();
  m.Point(3, 0);
  auto mp = m.DisplayPixels();
  EXPECT_EQ(mp[0], (platform::Rgb{0, 0, 0}));
  EXPECT_EQ(mp[3], (platform::Rgb{255, 255, 255}));
}

TEST(GraphicsPng, SavedFileDecodesToTheDisplayedPixels) {
  testing_support::ScopedWorkDir dir(false);
  Surface s = Ega();
  s.SetColours(15, 1);
  s.Clear();
  s.Line(0, 0, 639, 349);
  s.SetColours(14, 1);
  s.Point(5, 300);
  graphics::SavePng(s, "TEST.PNG");

  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&img, "TEST.PNG")) << img.message;
  img.format = PNG_FORMAT_RGB;
  ASSERT_EQ(img.width, 640u);
  ASSERT_EQ(img.height, 350u);
  std::vector<std::uint8_t> buf(PNG_IMAGE_SIZE(img));
  ASSERT_TRUE(png_image_finish_read(&img, nullptr, buf.data(), 0, nullptr)) << img.message;
  auto at = [&](int x, int y) {
    std::size_t i = (static_cast<std::size_t>(y) * 640 + x) * 3;
    return platform::Rgb{buf[i], buf[i + 1], buf[i + 2]};
  };
  EXPECT_EQ(at(0, 0), (platform::Rgb{255, 255, 255}));
  EXPECT_EQ(at(639, 349), (platform::Rgb{255, 255, 255}));
  EXPECT_EQ(at(5, 300), (platform::Rgb{255, 255, 85}));
  EXPECT_EQ(at(600, 10), (platform::Rgb{0, 0, 170}));
}

TEST(GraphicsPng, UncreatableFileIsAFault) {
  testing_support::ScopedWorkDir dir(false);
  Surface s = Ega();
  try {
    graphics::SavePng(s, "NO_SUCH_DIR/TEST.PNG");
    FAIL();
  } catch (const base::ProgramFault& f) {
    EXPECT_EQ(f.fault, base::Fault::FileCreate);
  }
}

}  // namespace
