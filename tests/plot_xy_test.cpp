// The XY plot on the virtual platform: layout, limits, warnings, the flat
// curve, the pause flag and the saved PNG.
#include "plot/xy_plot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "base/fault.h"
#include "platform/files.h"
#include "plot/polar_plot.h"
#include "platform/graphics.h"
#include "platform/virtual.h"
#include "plot/vector_text.h"
#include "plot_fixtures.h"
#include "test_support.h"

namespace {

using plot_fixtures::ElevationFile;
using plot_fixtures::Line;
using testing_support::ScopedVirtualPlatform;
using testing_support::ScopedWorkDir;

double Lobe(int a) { return 10 * std::sin(a * 3.14159265358979 / 180) - 20; }

std::string Texts() {
  return Line("TITLE") + Line("Parameters") + Line("X caption") + Line("Y caption") + Line("x  y");
}

struct XyRun {
  ScopedWorkDir dir{false};
  ScopedVirtualPlatform v;
  explicit XyRun(const std::string& file, const char* cfg = "9,640,350\r\n", const char* name = "ELEVPATT.DAT") {
    ScopedWorkDir::Write("HDWRE.CFG", cfg);
    ScopedWorkDir::Write(name, file);
  }
  platform::Surface& S() { return v.vp.Graphics(); }
  int GraphicsEvents(std::string* name = nullptr) {
    int n = 0;
    for (const auto& e : v.vp.events)
      if (e.kind == platform::VirtualPlatform::Event::Graphics) {
        ++n;
        if (name) *name = e.text;
      }
    return n;
  }
};

// Every pixel of what a reference drawing sets is set on the plot.
bool Contains(const platform::Surface& plot, const platform::Surface& ref) {
  for (int y = 0; y < ref.Height(); ++y)
    for (int x = 0; x < ref.Width(); ++x)
      if (ref.PixelAt(x, y) == 15 && plot.PixelAt(x, y) != 15) return false;
  return true;
}

TEST(XyPlot, FrameFollowsTheLayoutAndItsLimits) {
  struct Case {
    const char* what;
    std::string file;
    int x0, y0, x1, y1;
  } cases[] = {
      {"elevation", ElevationFile(Lobe), 96, 61, 540, 289},
      {"azimuth grid", ElevationFile(Lobe, ".65,.7,8,5,1,1,2,1,2,1,1,1,1,ON"), 96, 61, 546, 289},
      // widthFraction 0.95 becomes 0.9, heightFraction 0.1 becomes 0.2.
      {"limited fractions", ElevationFile(Lobe, ".1,.95,11,5,1,1,2,1,2,1,1,1,1,ON"), 32, 140, 608, 212},
      // No inner grid lines: one division across the whole width.
      {"no x grid", ElevationFile(Lobe, ".65,.7,0,5,1,1,2,1,2,1,1,1,1,ON"), 96, 61, 544, 289},
      // 30 grid lines are limited to 25: 26 divisions of round(448 / 26) = 17.
      {"grid limit", ElevationFile(Lobe, ".65,.7,30,5,1,1,2,1,2,1,1,1,1,ON"), 96, 61, 538, 289},
  };
  for (const Case& c : cases) {
    XyRun run(c.file);
    run.v.vp.Type("kk");
    plot::XyPlot("ELEVPATT.DAT");
    platform::Surface& s = run.S();
    for (auto [x, y] : {std::pair{c.x0, c.y0}, {c.x1, c.y0}, {c.x0, c.y1}, {c.x1, c.y1}, {(c.x0 + c.x1) / 2, c.y0}})
      EXPECT_EQ(s.PixelAt(x, y), 15) << c.what << " " << x << "," << y;
    for (auto [x, y] : {std::pair{c.x0 - 1, c.y0}, {c.x0, c.y0 - 1}, {c.x1 + 1, c.y1}, {c.x1, c.y1 + 1}})
      EXPECT_EQ(s.PixelAt(x, y), 1) << c.what << " " << x << "," << y;
  }
}

TEST(XyPlot, WorkedLayoutGridNumbersAndProgress) {
  XyRun run(ElevationFile(Lobe));
  run.v.vp.Type("kk");
  plot::XyPlot("ELEVPATT.DAT");
  platform::Surface& s = run.S();
  // First inner grid line at x = 96 + 37, dotted from the top edge down.
  EXPECT_EQ(s.PixelAt(133, 63), 15);
  EXPECT_EQ(s.PixelAt(133, 62), 1);
  EXPECT_EQ(s.PixelAt(133, 65), 15);
  // Its tick reaches 3 pixels below the frame.
  EXPECT_EQ(s.PixelAt(133, 292), 15);
  EXPECT_EQ(s.PixelAt(133, 293), 1);
  // The last x-axis number, 180, stands on baseline 303 from left edge 510:
  // the stem of its "1" in the second cell at 518 + 2.
  for (int y = 295; y <= 303; ++y) EXPECT_EQ(s.PixelAt(520, y), 15) << y;
  EXPECT_EQ(s.PixelAt(520, 294), 1);
  // Both passes counted 181 records on the text screen.
  EXPECT_EQ(run.v.vp.RowText(1).substr(0, 6), " 181  ");
  std::string png;
  EXPECT_EQ(run.GraphicsEvents(&png), 1);
  EXPECT_EQ(png, "ELEVPATT.PNG");
  EXPECT_TRUE(std::filesystem::exists("ELEVPATT.PNG"));
}

TEST(XyPlot, WarningsEndTheProgramLeavingTheKeyWaiting) {
  const std::string spec = Line(".65,.7,2,2,1,1,0,1,1,1,1,1,1,ON");
  const std::string spec0 = Line(".65,.7,2,2,1,1,0,1,0,1,1,1,1,ON");
  const std::string spec7 = Line(".65,.7,2,2,1,1,0,1,7,1,1,1,1,ON");
  struct Case {
    std::string file, message;
  } cases[] = {
      {spec + Texts() + Line("10 1") + Line("5 2") + Line("0 3"), "WARNING!  X data are not monotonic."},
      {spec + Texts() + Line("3 1") + Line("3 2"), "WARNING!  Error in X data."},
      {spec + Texts(), "WARNING!  Error in X data."},
      {spec0 + Texts() + Line("1") + Line("2"), "WARNING!  Curve count must be 1 to 6."},
      {spec7 + Texts() + Line("1 1 1 1 1 1 1 1"), "WARNING!  Curve count must be 1 to 6."},
  };
  for (const Case& c : cases) {
    XyRun run(c.file, "9,640,350\r\n", "DATA.DAT");
    run.v.vp.Type("q");
    EXPECT_THROW(plot::XyPlot("DATA.DAT"), base::ProgramEnd) << c.message;
    EXPECT_EQ(run.v.vp.RowText(10).substr(19, c.message.size()), c.message);
    EXPECT_EQ(run.v.vp.RowText(12).substr(19, 21), "          Any key ...");
    EXPECT_EQ(run.v.vp.RowText(1).substr(0, 5), std::string(5, ' '));  // cleared first
    EXPECT_EQ(run.v.vp.beeps, 1);
    ASSERT_EQ(run.v.vp.keys.size(), 1u);  // the key is left waiting
    EXPECT_FALSE(run.v.vp.InGraphics());
    EXPECT_EQ(run.GraphicsEvents(), 0);
  }
}

TEST(XyPlot, OnlyTheEndsOfTheXColumnAreChecked) {
  XyRun run(Line(".65,.7,2,2,1,1,0,1,1,1,1,1,1,on") + Texts() + Line("0 1") + Line("5 2") + Line("3 4") +
                Line("10 3"),
            "9,640,350\r\n", "DATA.DAT");
  EXPECT_NO_THROW(plot::XyPlot("DATA.DAT"));
  EXPECT_GT(run.S().CountForeground(), 0);
}

TEST(XyPlot, AllZeroValuesDrawAFlatCentredCurve) {
  XyRun run(ElevationFile([](int) { return 0.0; }, ".65,.7,11,5,1,1,2,1,2,1,1,1,1,on"));
  plot::XyPlot("ELEVPATT.DAT");
  // y0 = 61, Hp = 228: the curve runs along y = 175 from frame side to side.
  for (int x = 96; x <= 540; ++x) ASSERT_EQ(run.S().PixelAt(x, 175), 15) << x;
}

TEST(XyPlot, PauseFlagOnlyExactlyOnWaits) {
  platform::Surface anyKey(*platform::LookupGraphicsMode(9));
  anyKey.SetColours(15, 1);
  anyKey.Clear();
  plot::DrawVectorText(anyKey, "Any key...", 243, 343, 1, 640);
  {
    XyRun run(ElevationFile(Lobe));
    run.v.vp.Type("ab");
    plot::XyPlot("ELEVPATT.DAT");
    EXPECT_EQ(run.GraphicsEvents(), 1);
    ASSERT_EQ(run.v.vp.keys.size(), 1u);
    EXPECT_EQ(run.v.vp.keys.front(), 'b');
    EXPECT_TRUE(Contains(run.S(), anyKey));
  }
  {
    XyRun run(ElevationFile(Lobe, ".65,.7,11,5,1,1,2,1,2,1,1,1,1,on"));
    plot::XyPlot("ELEVPATT.DAT");  // no key needed
    EXPECT_EQ(run.GraphicsEvents(), 0);
    EXPECT_FALSE(Contains(run.S(), anyKey));
    EXPECT_TRUE(std::filesystem::exists("ELEVPATT.PNG"));  // saved all the same
  }
}

// The plots of the modes wait for no key: their bottom line says what
// drew them, where the interactive plots ask for a key, whatever the pause
// flag of the file.
TEST(XyPlot, ModesPlotsCarryTheirFooterAndNoKeyPrompt) {
  const auto drawn = [](const std::string& text, int left, int baseline) {
    platform::Surface s(*platform::LookupGraphicsMode(9));
    s.SetColours(15, 1);
    s.Clear();
    plot::DrawVectorText(s, text, static_cast<std::int16_t>(left), static_cast<std::int16_t>(baseline), 1, 640);
    return s;
  };
  const std::string footer = "arrmodel report, moment model";
  {
    XyRun run(ElevationFile(Lobe));
    run.v.vp.Type("kkk");
    plot::XyPlotOfBytes("ELEVPATT.DAT", ElevationFile(Lobe), footer);
    EXPECT_FALSE(Contains(run.S(), drawn("Any key...", 243, 343)));
    EXPECT_TRUE(Contains(run.S(), drawn(footer, 0, 343)));
  }
  {
    XyRun run(ElevationFile(Lobe));
    run.v.vp.Type("kkk");
    plot::PolarPlotOfBytes("ELEVPATT.DAT", ElevationFile(Lobe), footer);
    EXPECT_FALSE(Contains(run.S(), drawn(std::string(65, ' ') + "Any key ...", 1, 340)));
    EXPECT_TRUE(Contains(run.S(), drawn(std::string(76 - footer.size(), ' ') + footer, 1, 340)));
  }
}

TEST(XyPlot, HugeConfiguredSizeClipsOnTheModesSurface) {
  XyRun run(ElevationFile(Lobe), "9,30000,30000\r\n");
  run.v.vp.Type("kk");
  plot::XyPlot("ELEVPATT.DAT");
  EXPECT_EQ(run.S().Width(), 640);
  EXPECT_EQ(run.S().Height(), 350);
}

}  // namespace

namespace {

// The plots of a pattern file drawn from the bytes the run wrote are those
// of the file as written, even after another process has replaced it with
// data that no plot can draw; the file read back gives the warning.
TEST(PlotsOfWrittenBytes, DrawWhatWasWrittenWhateverIsOnDisk) {
  XyRun run(std::string(), "9,640,350\r\n", "OTHER.DAT");
  platform::KeepWrittenFiles(true);
  {
    platform::OutFile out("ELEVPATT.DAT");
    out.Write(ElevationFile(Lobe));
    out.Close();
  }
  run.v.vp.Type("kkkkkk");
  plot::XyPlotOfBytes("ELEVPATT.DAT", ElevationFile(Lobe), "footer");
  const std::string xyFromFile = ScopedWorkDir::Read("ELEVPATT.PNG");
  plot::PolarPlotOfBytes("ELEVPATT.DAT", ElevationFile(Lobe), "footer");
  const std::string polarFromFile = ScopedWorkDir::Read("ELEVPOLR.PNG");

  // Replaced by another run's file, x running backwards, and a scale file
  // of a plot of its own.
  ScopedWorkDir::Write("ELEVPATT.DAT", ElevationFile([](int a) { return a; }, ".65,.7,11,5,1,1,2,1,2,1,1,1,1,ON") +
                                           Line("   -1.00          1.000         0.0"));
  ScopedWorkDir::Write("POL_PLOT.CFG", "1,1,1,1,1\r\n");
  std::filesystem::remove("ELEVPATT.PNG");
  std::filesystem::remove("ELEVPOLR.PNG");
  plot::XyPlotOfWrittenFile("ELEVPATT.DAT", "footer");
  plot::PolarPlotOfWrittenFile("ELEVPATT.DAT", "footer");
  EXPECT_EQ(ScopedWorkDir::Read("ELEVPATT.PNG"), xyFromFile);
  EXPECT_EQ(ScopedWorkDir::Read("ELEVPOLR.PNG"), polarFromFile);

  try {
    plot::XyPlot("ELEVPATT.DAT");
    ADD_FAILURE() << "the replaced file was drawn";
  } catch (const base::ProgramEnd& e) {
    EXPECT_EQ(e.status, 1);
  }
  EXPECT_EQ(run.v.vp.RowText(10).substr(19, 35), "WARNING!  X data are not monotonic.");
  platform::KeepWrittenFiles(false);
}

}  // namespace
