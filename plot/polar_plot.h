// The polar plot of a pattern file (ELEVPATT.DAT, AZIMPATT.DAT).
#pragma once

#include <string>

namespace plot {

// Draw a pattern file as a polar plot; the screen is left in graphics mode.
void PolarPlot(const std::string& fileName);

// The same plot drawn from the bytes of the pattern file held in memory;
// the scale it writes to POL_PLOT.CFG is taken from what it wrote, not
// read back.  These are the plots of the command-line modes: no key is
// waited for, so the bottom line says `footer` ("" for nothing) where the
// interactive plot asks for a key.
void PolarPlotOfBytes(const std::string& fileName, const std::string& bytes, const std::string& footer = "");

// The plot of the pattern file this run wrote as fileName, from the very
// bytes written (platform::WrittenFile).
void PolarPlotOfWrittenFile(const std::string& fileName, const std::string& footer = "");

// The short title of the polar plot, from the title line of the file.
std::string PolarPlotTitle(const std::string& titleLine, const std::string& fileName);

}  // namespace plot
