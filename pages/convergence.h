// Whether the moment model's answer has settled: the figures of the report
// at the chosen segmentation against those at about twice the segments
// (report --convergence).  A figure has settled when it changes by less
// than a tenth of its tolerance: 0.015 dB of gain, 0.1 dB of F/B and F/R,
// 0.05 degree of beamwidth, 1 % of |Zin| for R and for X.
//
//   const Convergence c = CompareRuns(chosen, refined);
//   if (!c.settled) ... c.summary names the figures that moved
//
// Every value is the report's own (FigureOf(id).value), so the table
// holds exactly what two reports at the two settings print.
//
// Beside it, how sharply the array is tuned: the change of every figure
// when every element is kLongerShare longer (a third analysis at the chosen
// segmentation).  An array whose figures move by tens of percent for that
// may not settle to a tenth of the tolerances at any segmentation (nor
// does NEC-2); the summary then says whether the change at twice the
// segments is less than what elements a tenth of that longer make, the
// precision the model then has in terms of the saw.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "analysis/array_analysis.h"
#include "pages/figures.h"
#include "plot/html_document.h"

namespace pages {

// The tolerances the settling limits are a tenth of.
inline constexpr double kGainToleranceDb = 0.15;
inline constexpr double kRatioToleranceDb = 1;        // F/B and F/R
inline constexpr double kBeamwidthToleranceDeg = 0.5;
inline constexpr double kImpedanceTolerance = 0.10;   // of |Zin|
inline constexpr double kSettledShare = 0.1;
inline constexpr double kLongerShare = 0.001;  // every element 0.1 % longer

// The figures compared, in the order of the outputs.
inline constexpr FigureId kConvergenceFigures[] = {
    FigureId::R,           FigureId::X,           FigureId::MaxGainDbi,       FigureId::FrontToBack,
    FigureId::FrontToRear, FigureId::BeamwidthAzimuth, FigureId::BeamwidthElevation};

struct ConvergenceRow {
  FigureId figure;
  std::optional<double> chosen, refined;  // none where the run has no such figure
  std::optional<double> change;           // refined - chosen; none when either is missing
  double limit = 0;                       // the change it must stay below
  bool settled = false;                   // both missing counts as settled
  std::optional<double> longer;           // its change with every element kLongerShare longer
};

struct Convergence {
  std::vector<ConvergenceRow> rows;
  bool settled = false;
  // Not settled, but every figure that moved changed by less than a tenth
  // of its change with the elements kLongerShare longer.
  bool withinTuning = false;
  // "settled: ..." or "not settled: gain and F/B moved ...".
  std::string summary;
  std::vector<int> chosenSegments, refinedSegments;
};

// The figures at the chosen segmentation, at about twice the segments, and
// with every element kLongerShare longer.
Convergence CompareRuns(const analysis::ArrayReport& chosen, const analysis::ArrayReport& refined,
                        const analysis::ArrayReport& longer);

// A value or change of a row in the text and on the page: the decimals that
// show a change of the size of its limit; "-" when missing.
std::string ConvergenceText(const ConvergenceRow& row, const std::optional<double>& v);

// "settled" or "moved".
const char* Verdict(const ConvergenceRow& row);

// "0.1 % longer": the heading of the rows' `longer` column.
std::string LongerHeading();

// "11 to 51 segments per element against 23 to 103": what was compared.
std::string ConvergenceSettings(const Convergence& c);

// The section of the report page.
void AddConvergenceSection(plot::html::HtmlPage& page, const Convergence& c);

}  // namespace pages
