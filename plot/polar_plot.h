// The polar plot of a pattern file (ELEVPATT.DAT, AZIMPATT.DAT).
#pragma once

#include <string>

namespace plot {

// Draw a pattern file as a polar plot; the screen is left in graphics mode.
void PolarPlot(const std::string& fileName);

// The short title of the polar plot, from the title line of the file.
std::string PolarPlotTitle(const std::string& titleLine, const std::string& fileName);

}  // namespace plot
