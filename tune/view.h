// The live tuning screen as a grid of cells: a function of the state, the
// figures and the SWR curve (nothing is computed or drawn here beyond
// filling the grid).  Figures or a curve of another design than the state's
// are not shown.
//
//   row 0           title: file, frequency, ground, model, step
//   left            the element table (the selected element in reverse video)
//   right           the figures, the azimuth and elevation polar plots, the SWR curve
//   second last     the message or the prompt
//   last            the keys
#pragma once

#include "tune/figures.h"
#include "tune/state.h"
#include "platform/fullscreen.h"

namespace tune {

constexpr int kMinCols = 80;
constexpr int kMinRows = 25;

// figures and band may be nullptr (not computed yet).
platform::CellGrid RenderView(const TuneState& s, const TuneFigures* figures, const BandCurve* band,
                              platform::WindowSize size);

// The figure lines of the screen (also what the tests compare with report).
std::vector<std::string> FigureLines(const TuneFigures& f);

}  // namespace tune
