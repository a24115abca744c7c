// Paged screen report of the input impedance and base currents, and the two
// current files IB_AMPL.DAT and IB_PHASE.DAT.
#pragma once

#include <string>

#include "emf/solution.h"

namespace analysis {

// The report figures of one element (1..N).
struct ElementFigures {
  double magnitude = 0;      // |I| in amperes
  double magnitudeMa = 0;    // |I| in milliamperes, as the report shows it
  double relativePhase = 0;  // phase of I minus that of the driven element, degrees, not folded
  double percent = 0;        // 100 |I| / |I_d|
};
ElementFigures CurrentFigures(const emf::Solution& s, int element);

// The element tables of the screen (the geometry echo of the run and the
// base currents) show kElementsPerPage elements a page.
constexpr int kElementsPerPage = 15;
int ElementPages(int elementCount);  // pages for elementCount >= 1 elements

// The PlotSpec line of both current files for an array of n elements.
std::string CurrentPlotSpec(int elementCount);

void WriteCurrentReport(const emf::Solution& s, int elementCount);

}  // namespace analysis
