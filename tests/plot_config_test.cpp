// The plot screen configuration, its set-up and the key wait of every plot.
#include "plot/plot_config.h"

#include <gtest/gtest.h>

#include "base/fault.h"
#include "platform/graphics.h"
#include "platform/virtual.h"
#include "test_support.h"

namespace {

using testing_support::ScopedVirtualPlatform;
using testing_support::ScopedWorkDir;

TEST(PlotConfig, ReadsThreeItemsRoundedHalvesToEven) {
  struct Case {
    const char* file;
    int mode, w, h;
  } cases[] = {
      {"12 640 480\r\n", 12, 640, 480},
      {"12,640,480\r\n", 12, 640, 480},
      {"9 , 640\r\n350.5\r\n", 9, 640, 350},
      {"9,640,351.5,and more\r\n", 9, 640, 352},
      {"9.5,639.5,2.5", 10, 640, 2},
  };
  for (const Case& c : cases) {
    ScopedWorkDir dir(false);
    ScopedWorkDir::Write("HDWRE.CFG", c.file);
    plot::HardwareConfig cfg = plot::ReadHardwareConfig();
    EXPECT_EQ(cfg.screenMode, c.mode) << c.file;
    EXPECT_EQ(cfg.screenWidth, c.w) << c.file;
    EXPECT_EQ(cfg.screenHeight, c.h) << c.file;
  }
}

TEST(PlotConfig, MissingOrShortFileIsAFault) {
  struct Case {
    const char* content;  // nullptr: no file
    base::Fault fault;
  } cases[] = {{nullptr, base::Fault::FileNotFound},
               {"9,640\r\n", base::Fault::PastEnd},
               {"9,640,40000\r\n", base::Fault::Overflow}};
  for (const Case& c : cases) {
    ScopedWorkDir dir(false);
    if (c.content) ScopedWorkDir::Write("HDWRE.CFG", c.content);
    try {
      plot::ReadHardwareConfig();
      FAIL() << (c.content ? c.content : "no file");
    } catch (const base::ProgramFault& f) {
      EXPECT_EQ(f.fault, c.fault);
    }
  }
}

TEST(PlotConfig, SetUpGivesTheModesRealSizeInWhiteOnBlue) {
  ScopedVirtualPlatform v;
  // The configured size only scales the drawing; the surface is the mode's.
  plot::SetUpPlotScreen({9, 30000, 30000});
  platform::Surface& s = v.vp.Graphics();
  EXPECT_EQ(s.Width(), 640);
  EXPECT_EQ(s.Height(), 350);
  EXPECT_EQ(s.Foreground(), 15);
  EXPECT_EQ(s.PixelAt(0, 0), 1);
  EXPECT_EQ(s.PixelAt(639, 349), 1);
  EXPECT_EQ(s.CountForeground(), 0);
  EXPECT_THROW(plot::SetUpPlotScreen({4, 320, 200}), base::ProgramFault);
}

TEST(PlotConfig, WaitForKeyThrowsOneWaitingKeyAwayAndLeavesTheNext) {
  ScopedVirtualPlatform v;
  v.vp.Type("ab");
  plot::WaitForKey();
  ASSERT_EQ(v.vp.keys.size(), 1u);
  EXPECT_EQ(v.vp.keys.front(), 'b');
  // The next plot's wait throws that one away in turn.
  v.vp.Type("c");
  plot::WaitForKey();
  ASSERT_EQ(v.vp.keys.size(), 1u);
  EXPECT_EQ(v.vp.keys.front(), 'c');
}

TEST(PlotConfig, WaitForKeyDoesNotEndOnTheKeyItThrewAway) {
  ScopedVirtualPlatform v;
  v.vp.Type("a");
  try {
    plot::WaitForKey();
    FAIL() << "the thrown-away key ended the wait";
  } catch (const base::ProgramFault& f) {
    EXPECT_EQ(f.fault, base::Fault::EndOfInput);  // still waiting for a key
  }
  EXPECT_TRUE(v.vp.keys.empty());
}

TEST(PlotConfig, PngNames) {
  EXPECT_EQ(plot::XyPlotPngName("IB_AMPL.DAT"), "IB_AMPL.PNG");
  EXPECT_EQ(plot::XyPlotPngName("ELEVPATT.DAT"), "ELEVPATT.PNG");
  EXPECT_EQ(plot::PolarPlotPngName("ELEVPATT.DAT"), "ELEVPOLR.PNG");
  EXPECT_EQ(plot::PolarPlotPngName("AZIMPATT.DAT"), "AZIMPOLR.PNG");
}

}  // namespace
