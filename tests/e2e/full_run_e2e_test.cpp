// One whole analysis of the delivered sample array on a pseudo-terminal:
// from the title to "Another Run?", leaving the four curve files and the six
// plot pictures behind.
#include <gtest/gtest.h>
#include <png.h>

#include "tests/e2e/harness.h"

namespace {

// Width and height of a PNG file that decodes completely, or {0, 0}.
std::pair<int, int> DecodePng(const std::string& path) {
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, path.c_str())) return {0, 0};
  img.format = PNG_FORMAT_RGB;
  std::vector<png_byte> buf(PNG_IMAGE_SIZE(img));
  if (!png_image_finish_read(&img, nullptr, buf.data(), 0, nullptr)) return {0, 0};
  return {int(img.width), int(img.height)};
}

// A plot has been drawn and saved: wait until its picture is on the screen
// and the screen has settled (the program then waits for its key), press a
// key and wait until the picture is gone.
void AnswerPlot(e2e::PtyProgram& p, const e2e::WorkDir& dir, const std::string& png) {
  for (int i = 0; i < 600 && !dir.Exists(png); ++i) p.Pump(100);
  ASSERT_TRUE(dir.Exists(png)) << png << "\n" << p.ScreenText();
  auto showsPicture = [](const std::string& screen) {
    for (unsigned char c : screen)
      if (c >= 0x80) return true;  // the picture is drawn with block and line characters
    return false;
  };
  std::string last;
  for (int i = 0; i < 300; ++i) {
    p.Pump(100);
    const std::string screen = p.ScreenText();
    if (screen == last && showsPicture(screen)) break;
    last = screen;
  }
  ASSERT_TRUE(showsPicture(last)) << png << "\n" << last;
  p.Send("x");
  for (int i = 0; i < 300 && p.ScreenText() == last; ++i) p.Pump(100);
}

}  // namespace

TEST(FullRunE2E, WholeAnalysisLeavesCurveFilesAndPictures) {
  e2e::WorkDir dir;
  e2e::PtyProgram p(ARRMODEL_BIN, dir.Path());
  ASSERT_TRUE(p.WaitForTextAt(22, 36, "Any key ...")) << p.ScreenText();
  p.Send("x");
  ASSERT_TRUE(p.WaitForTextAt(7, 14, "YAGI FILENAME (including extension)? ")) << p.ScreenText();
  p.Send("YAGI12.DAT\r");
  ASSERT_TRUE(p.WaitForTextAt(10, 1, "Any key ...")) << p.ScreenText();
  p.Send("x");
  ASSERT_TRUE(p.WaitForTextAt(1, 5, "ANTENNA GEOMETRY")) << p.ScreenText();
  ASSERT_TRUE(p.WaitForTextAt(24, 1, "Any key ..."));
  p.Send("x");
  // The assembly stages pause 2.5 s after each of their six headings.
  ASSERT_TRUE(p.WaitForTextAt(17, 1, "Combining Impedance Matrices", 30000)) << p.ScreenText();
  ASSERT_TRUE(p.WaitForText("YAGI INPUT IMPEDANCE", 30000)) << p.ScreenText();
  ASSERT_TRUE(p.WaitForTextAt(24, 1, "Any key ..."));
  p.Send("x");
  AnswerPlot(p, dir, "IB_AMPL.PNG");
  AnswerPlot(p, dir, "IB_PHASE.PNG");
  ASSERT_TRUE(p.WaitForText("AZIMUTH (deg) for the Elevation Pattern? ", 30000)) << p.ScreenText();
  p.Send("0\r");
  ASSERT_TRUE(p.WaitForText("TAKE-OFF Angle (deg) for Azimuth Pattern? ")) << p.ScreenText();
  EXPECT_NE(p.RowText(7).find("INFO:  At Zero Azimuth, Maximum Gain is at "), std::string::npos);
  p.Send("10\r");
  AnswerPlot(p, dir, "ELEVPOLR.PNG");
  AnswerPlot(p, dir, "ELEVPATT.PNG");
  AnswerPlot(p, dir, "AZIMPOLR.PNG");
  AnswerPlot(p, dir, "AZIMPATT.PNG");
  ASSERT_TRUE(p.WaitForTextAt(12, 30, "Another Run?  Y/N", 20000)) << p.ScreenText();
  p.Send("n");
  EXPECT_EQ(p.WaitExit(), 0);
  EXPECT_TRUE(e2e::SameModes(p.ModesAtStart(), p.Modes()));

  for (const char* f : {"IB_AMPL.DAT", "IB_PHASE.DAT", "ELEVPATT.DAT", "AZIMPATT.DAT", "POL_PLOT.CFG"})
    EXPECT_TRUE(dir.Exists(f)) << f;
  for (const char* png : {"IB_AMPL.PNG", "IB_PHASE.PNG", "ELEVPOLR.PNG", "ELEVPATT.PNG", "AZIMPOLR.PNG", "AZIMPATT.PNG"}) {
    auto [w, h] = DecodePng((dir.Path() / png).string());
    EXPECT_EQ(w, 640) << png;  // HDWRE.CFG is delivered as mode 12
    EXPECT_EQ(h, 480) << png;
  }
}
