// The rectangular plot of a curve file (current and pattern files).
#pragma once

#include <string>

namespace plot {

// Draw a curve file as a rectangular plot; the screen is left in graphics mode.
void XyPlot(const std::string& fileName);

}  // namespace plot
