#include "plot/plot_config.h"

#include <optional>
#include <utility>

#include "platform/text_file.h"
#include "base/number_text.h"
#include "base/numeric.h"
#include "platform/console.h"
#include "base/fault.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/platform.h"
#include "graphics/png_image.h"

namespace plot {

HardwareConfig ReadHardwareConfig() {
  base::TextFile f = platform::OpenTextFile("HDWRE.CFG");
  HardwareConfig c;
  c.screenMode = base::ToInt16(base::NextNumber(f));
  c.screenWidth = base::ToInt16(base::NextNumber(f));
  c.screenHeight = base::ToInt16(base::NextNumber(f));
  return c;
}

void SetUpPlotScreen(const HardwareConfig& config) {
  platform::Current().SetGraphicsMode(config.screenMode);
  platform::Surface& s = platform::Current().Graphics();
  s.SetColours(15, 1);
  s.Clear();
}

void ShowRecordCount(int count) {
  platform::LocateCursor(1, 1);
  platform::PrintText(base::PlainNumber(count, 7));
}

void WaitForKey() {
  if (platform::KeyWaiting()) platform::ReadKey();
  platform::WaitUntilKeyWaiting();
}

void ShowPlotWarning(const std::string& text) {
  platform::ClearScreen();
  platform::Beep(1);
  platform::LocateCursor(10, 20);
  platform::PrintText(text);
  platform::LocateCursor(12, 20);
  platform::PrintText("          Any key ...");
  platform::WaitUntilKeyWaiting();
  // The plot could not be drawn: the program ends with a failure status.
  base::EndWithMessage({text});
}

namespace {
std::string BaseName(const std::string& fileName) { return fileName.substr(0, fileName.rfind('.')); }
}  // namespace

std::string XyPlotPngName(const std::string& fileName) { return BaseName(fileName) + ".PNG"; }

std::string PolarPlotPngName(const std::string& fileName) { return BaseName(fileName).substr(0, 4) + "POLR.PNG"; }

std::string WrittenBytes(const std::string& fileName) {
  std::optional<std::string> bytes = platform::WrittenFile(fileName);
  if (!bytes) base::RaiseFault(base::Fault::FileNotFound, fileName + ": not written by this run");
  return std::move(*bytes);
}

void FinishPlot(const std::string& pngName, bool wait) {
  graphics::SavePng(platform::Current().Graphics(), pngName);
  if (!wait) return;
  platform::Current().PresentGraphics(pngName);
  WaitForKey();
}

}  // namespace plot
