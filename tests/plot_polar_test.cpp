// The polar plot on the virtual platform: scale file, rings and ticks,
// title removals, texts, the azimuth mirror and the empty-file warning.
#include "plot/polar_plot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "base/fault.h"
#include "platform/graphics.h"
#include "platform/virtual.h"
#include "plot/vector_text.h"
#include "plot_fixtures.h"
#include "test_support.h"

namespace {

using plot_fixtures::AzimuthFile;
using plot_fixtures::ElevationFile;
using testing_support::ScopedVirtualPlatform;
using testing_support::ScopedWorkDir;

// A lobe spanning exactly 30 dB: -20 dBi at the horizons, 10 dBi at 90.
double Lobe30(int a) { return -20 + 30 * std::pow(std::sin(a * 3.14159265358979 / 180), 8); }

struct PolarRun {
  ScopedWorkDir dir{false};
  ScopedVirtualPlatform v;
  PolarRun(const std::string& name, const std::string& file) {
    ScopedWorkDir::Write("HDWRE.CFG", "9,640,350\r\n");
    ScopedWorkDir::Write(name, file);
    v.vp.Type("kk");  // one thrown away by the key wait, one ends it
  }
  platform::Surface& S() { return v.vp.Graphics(); }
};

bool Contains(const platform::Surface& plot, const platform::Surface& ref) {
  for (int y = 0; y < ref.Height(); ++y)
    for (int x = 0; x < ref.Width(); ++x)
      if (ref.PixelAt(x, y) == 15 && plot.PixelAt(x, y) != 15) return false;
  return true;
}

TEST(PolarPlot, WorkedScaleSixRingsFor30Db) {
  PolarRun run("ELEVPATT.DAT", ElevationFile(Lobe30));
  plot::PolarPlot("ELEVPATT.DAT");
  EXPECT_EQ(ScopedWorkDir::Read("POL_PLOT.CFG"), " 65 , 50 , 5 , 3 , 10 \r\n");
  platform::Surface& s = run.S();
  // The ring dots at 40 degrees for 5 to 30 dB, and none at 35 dB.
  const int dots[][2] = {{326, 153}, {363, 130}, {401, 108}, {439, 85}, {477, 63}, {514, 40}};
  for (const auto& d : dots) EXPECT_EQ(s.PixelAt(d[0], d[1]), 15) << d[0] << "," << d[1];
  EXPECT_EQ(s.PixelAt(552, 18), 1);
  // Horizontal ticks every 5 dB out to j = 6 (x = 583, the left one at -7).
  EXPECT_EQ(s.PixelAt(583, 172), 15);
  EXPECT_EQ(s.PixelAt(583, 178), 15);
  EXPECT_EQ(s.PixelAt(583, 179), 1);
  EXPECT_EQ(s.PixelAt(633, 172), 1);
  // Vertical ticks 35 pixels apart, the last one at the top edge.
  EXPECT_EQ(s.PixelAt(285, 35), 15);
  EXPECT_EQ(s.PixelAt(285, 36), 1);
  EXPECT_EQ(s.PixelAt(285, 0), 15);
  // The lobe's peak at 90 degrees: 30 dB * 7 pixels above the centre.
  EXPECT_EQ(s.PixelAt(288, 175 - 210), -1);
  EXPECT_EQ(s.PixelAt(288, 175), 15);
}

TEST(PolarPlot, TextLinesWithTheirTrailingBlanks) {
  PolarRun run("ELEVPATT.DAT", ElevationFile(Lobe30));
  plot::PolarPlot("ELEVPATT.DAT");
  platform::Surface ref(*platform::LookupGraphicsMode(9));
  ref.SetColours(15, 1);
  ref.Clear();
  const double size = 1.2000000476837158;
  plot::DrawVectorText(ref, "El Patt at 0.0 deg Azimuth" + std::string(35, ' '), 1, 42, size, 640);
  plot::DrawVectorText(ref, "MAX GAIN = 10 DBI" + std::string(42, ' '), 1, 60, size, 640);
  plot::DrawVectorText(ref, "5 DB/DIV" + std::string(53, ' '), 1, 77, size, 640);
  plot::DrawVectorText(ref, std::string(65, ' ') + "Any key ...", 1, 340, 1, 640);
  EXPECT_TRUE(Contains(run.S(), ref));
  // Both passes counted on the text screen; the plot was saved and shown.
  EXPECT_EQ(run.v.vp.RowText(1).substr(0, 6), " 181  ");
  EXPECT_TRUE(std::filesystem::exists("ELEVPOLR.PNG"));
  ASSERT_FALSE(run.v.vp.events.empty());
  EXPECT_EQ(run.v.vp.events.back().kind, platform::VirtualPlatform::Event::KeyWait);
  bool shown = false;
  for (const auto& e : run.v.vp.events)
    shown |= e.kind == platform::VirtualPlatform::Event::Graphics && e.text == "ELEVPOLR.PNG";
  EXPECT_TRUE(shown);
  EXPECT_EQ(run.v.vp.keys.size(), 1u);  // one thrown away, the one that ended the wait left
}

TEST(PolarPlot, TitleRemovals) {
  struct Case {
    const char *line, *file, *title;
  } cases[] = {
      {"Yagi Elevation Pattern at   0.0 deg Azimuth", "ELEVPATT.DAT", "El Patt at 0.0 deg Azimuth"},
      {"Yagi Elevation Pattern at -45.0 deg Azimuth", "ELEVPATT.DAT", "El Patt at -45.0 deg Azimuth"},
      {"Yagi Elevation Pattern at  30.0 deg Azimuth", "ELEVPATT.DAT", "El Patt at30.0 deg Azimuth"},
      {"Yagi Azimuth Pattern at   5.0 deg Take-Off", "AZIMPATT.DAT", "Az Patt at 5.0 deg Take-Off"},
      {"Yagi Azimuth Pattern at  10.0 deg Take-Off", "AZIMPATT.DAT", "Az Patt at10.0 deg Take-Off"},
      {"Yagi Azimuth Pattern at  10.0 deg Take-Off", "OTHER.DAT", "Azimuth Patt at10.0 deg Take-Off"},
  };
  for (const Case& c : cases) EXPECT_EQ(plot::PolarPlotTitle(c.line, c.file), c.title) << c.line;
}

TEST(PolarPlot, EqualGainsCollapseIntoTheCentre) {
  PolarRun run("ELEVPATT.DAT", ElevationFile([](int) { return 7.5; }));
  plot::PolarPlot("ELEVPATT.DAT");
  EXPECT_EQ(ScopedWorkDir::Read("POL_PLOT.CFG"), " 5 , 5 , 5 , 3 , 10 \r\n");
  EXPECT_EQ(run.S().PixelAt(288, 175), 15);
}

TEST(PolarPlot, OnlyTheAzimuthFileIsMirrored) {
  // One spike of 15 dB at 61 degrees (off the ring dots): x = 288 + 133,
  // y = 175 -/+ 153.
  auto spike = [](int a) { return a == 61 ? 10.0 : -5.0; };
  struct Case {
    const char* name;
    std::string file;
    bool mirrored;
  } cases[] = {{"AZIMPATT.DAT", AzimuthFile(spike), true}, {"ELEVPATT.DAT", ElevationFile(spike), false}};
  for (const Case& c : cases) {
    PolarRun run(c.name, c.file);
    plot::PolarPlot(c.name);
    EXPECT_EQ(run.S().PixelAt(421, 22), 15) << c.name;
    EXPECT_EQ(run.S().PixelAt(421, 328), c.mirrored ? 15 : 1) << c.name;
    EXPECT_TRUE(std::filesystem::exists(std::string(c.name).substr(0, 4) + "POLR.PNG"));
  }
}

TEST(PolarPlot, FileWithoutDataLinesIsRejectedWithAMessage) {
  std::string headerOnly = ElevationFile(Lobe30);
  headerOnly = headerOnly.substr(0, headerOnly.find("\r\n     0.00") + 2);
  PolarRun run("ELEVPATT.DAT", headerOnly);
  const std::string message = "WARNING!  No pattern data in ELEVPATT.DAT.";
  try {
    plot::PolarPlot("ELEVPATT.DAT");
    ADD_FAILURE() << "the plot was drawn";
  } catch (const base::ProgramEnd& e) {
    EXPECT_EQ(e.status, 1);
    EXPECT_EQ(e.message, message);  // without the key prompt
  }
  EXPECT_EQ(run.v.vp.RowText(10).substr(19, message.size()), message);
  EXPECT_EQ(run.v.vp.beeps, 1);
  EXPECT_FALSE(run.v.vp.InGraphics());
  EXPECT_FALSE(std::filesystem::exists("POL_PLOT.CFG"));
}

TEST(PolarPlot, ShortHeaderIsAFault) {
  PolarRun run("ELEVPATT.DAT", plot_fixtures::Line(".65,.7,11,5,1,1,2,1,2,1,1,1,1,ON") + "Yagi\r\n");
  try {
    plot::PolarPlot("ELEVPATT.DAT");
    FAIL();
  } catch (const base::ProgramFault& f) {
    EXPECT_EQ(f.fault, base::Fault::PastEnd);
  }
}

}  // namespace
