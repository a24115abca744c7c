#pragma once

#include <string>

namespace plot {

// Draw a pattern file as a polar plot; the screen is left in graphics mode.
void PolarPlot(const std::string& fileName);

}  // namespace plot
