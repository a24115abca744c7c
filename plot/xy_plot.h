// The rectangular plot of a curve file (current and pattern files).
#pragma once

#include <string>

namespace plot {

// Draw a curve file as a rectangular plot; the screen is left in graphics mode.
void XyPlot(const std::string& fileName);

// The same plot drawn from the bytes of the curve file held in memory
// (fileName names the plot and its PNG file); nothing is read from disk
// but the screen configuration.  These are the plots of the command-line
// modes: no key is waited for, so the bottom line, where the interactive
// plot asks for one, is `footer` (centred; "" for none), whatever the
// file's pause flag.
void XyPlotOfBytes(const std::string& fileName, const std::string& bytes, const std::string& footer = "");

// The plot of the curve file this run wrote as fileName, drawn from the
// very bytes written (platform::WrittenFile): the command-line modes draw
// what they computed even when another process replaces the file.
void XyPlotOfWrittenFile(const std::string& fileName, const std::string& footer = "");

}  // namespace plot
