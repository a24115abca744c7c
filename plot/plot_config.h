// The plot screen configuration (HDWRE.CFG), the screen set-up shared by
// both plots and the key wait that ends every plot.
#pragma once

#include <cstdint>
#include <string>

namespace plot {

// Graphics mode and pixel size, read afresh from HDWRE.CFG at every plot.
// The width and height only scale and place the drawing; the surface has
// the real size of the mode.
struct HardwareConfig {
  std::int16_t screenMode = 0;
  std::int16_t screenWidth = 0;
  std::int16_t screenHeight = 0;
};

// Read the three numeric items of HDWRE.CFG, each rounded to a 16-bit
// integer (halves to even).  A missing or short file is a fault.
HardwareConfig ReadHardwareConfig();

// Switch to the configured graphics mode (an unknown mode is a fault) and
// set bright white on blue; the screen is cleared to the background.
void SetUpPlotScreen(const HardwareConfig& config);

// The count of data records read so far, at (1, 1) as a number printed on
// its own, while a curve file is read.
void ShowRecordCount(int count);

// The key wait at the end of a plot: a key already waiting is thrown away,
// then wait until a key is waiting; that key is left for the next reader.
void WaitForKey();

// A warning of a plot about its data file, on the text screen: clear the
// screen, beep, show text at row 10, column 20 and "          Any key ..."
// at row 12, column 20, wait until a key is waiting (none is thrown away)
// and end the program.
[[noreturn]] void ShowPlotWarning(const std::string& text);

// The PNG files the plots are saved as: NAME.DAT gives NAME.PNG for the XY
// plot, and the first four letters of NAME followed by POLR.PNG for the
// polar plot (ELEVPATT.DAT gives ELEVPOLR.PNG).
std::string XyPlotPngName(const std::string& fileName);
std::string PolarPlotPngName(const std::string& fileName);

// The bytes this run wrote as fileName (platform::WrittenFile), for the
// plots drawn from them; a fault when it wrote no such file.
std::string WrittenBytes(const std::string& fileName);

// The finished plot: saved as pngName in the current folder and, when the
// plot waits for its key, shown and waited for.
void FinishPlot(const std::string& pngName, bool wait);

}  // namespace plot
