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
  arrayfile::TextFile f = arrayfile::OpenTextFile("HDWRE.CFG");
  HardwareConfig c;
  c.screenMode = numeric::ToInt16(arrayfile::NextNumber(f));
  c.screenWidth = numeric::ToInt16(arrayfile::NextNumber(f));
  c.screenHeight = numeric::ToInt16(arrayfile::NextNumber(f));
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
  platform::PrintText(numtext::PlainNumber(count, 7));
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
  platform::EndWithMessage({text});
}

namespace {
std::string BaseName(const std::string& fileName) { return fileName.substr(0, fileName.rfind('.')); }
}  // namespace

std::string XyPlotPngName(const std::string& fileName) { return BaseName(fileName) + ".PNG"; }

std::string PolarPlotPngName(const std::string& fileName) { return BaseName(fileName).substr(0, 4) + "POLR.PNG"; }

std::string WrittenBytes(const std::string& fileName) {
  std::optional<std::string> bytes = platform::WrittenFile(fileName);
  if (!bytes) platform::RaiseFault(platform::Fault::FileNotFound, fileName + ": not written by this run");
  return std::move(*bytes);
}

void FinishPlot(const std::string& pngName, bool wait) {
  platform::SavePng(platform::Current().Graphics(), pngName);
  if (!wait) return;
  platform::Current().PresentGraphics(pngName);
  WaitForKey();
}

}  // namespace plot
