#include "pages/convergence.h"

#include <cmath>

#include "base/result_text.h"
#include "plot/html_tables.h"

namespace pages {

namespace html = plot::html;

namespace {

// The change a figure must stay below to have settled.
double Limit(FigureId id, const analysis::ArrayReport& chosen) {
  switch (id) {
    case FigureId::R:
    case FigureId::X:
      return kSettledShare * kImpedanceTolerance * std::hypot(chosen.solution.zin.re, chosen.solution.zin.im);
    case FigureId::MaxGainDbi:
      return kSettledShare * kGainToleranceDb;
    case FigureId::FrontToBack:
    case FigureId::FrontToRear:
      return kSettledShare * kRatioToleranceDb;
    default:
      return kSettledShare * kBeamwidthToleranceDeg;
  }
}

// What the summary calls a figure.
std::string Name(FigureId id) {
  switch (id) {
    case FigureId::R: return "R";
    case FigureId::X: return "X";
    case FigureId::MaxGainDbi: return "the gain";
    case FigureId::FrontToBack: return "F/B";
    case FigureId::FrontToRear: return "F/R";
    case FigureId::BeamwidthAzimuth: return "the azimuth beamwidth";
    default: return "the elevation beamwidth";
  }
}

// "a", "a and b", "a, b and c".
std::string List(const std::vector<std::string>& names) {
  std::string t;
  for (std::size_t i = 0; i < names.size(); ++i) t += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
  return t;
}

}  // namespace

Convergence CompareRuns(const analysis::ArrayReport& chosen, const analysis::ArrayReport& refined,
                        const analysis::ArrayReport& longer) {
  Convergence c;
  c.chosenSegments = chosen.segments;
  c.refinedSegments = refined.segments;
  std::vector<std::string> moved;
  bool withinTuning = true;
  for (FigureId id : kConvergenceFigures) {
    ConvergenceRow row{id, FigureOf(id).value(chosen), FigureOf(id).value(refined), std::nullopt, Limit(id, chosen), false,
                       std::nullopt};
    if (!row.chosen && !row.refined) {
      row.settled = true;
    } else if (row.chosen && row.refined) {
      // Equal values (an infinite F/B at both settings among them) have not moved.
      row.change = *row.chosen == *row.refined ? 0 : *row.refined - *row.chosen;
      row.settled = std::isfinite(*row.change) && std::fabs(*row.change) < row.limit;
    }
    const std::optional<double> stretched = FigureOf(id).value(longer);
    if (row.chosen && stretched) row.longer = *row.chosen == *stretched ? 0 : *stretched - *row.chosen;
    if (!row.settled) {
      moved.push_back(Name(id));
      withinTuning = withinTuning && row.change && row.longer && std::isfinite(*row.longer) &&
                     std::fabs(*row.change) < kSettledShare * std::fabs(*row.longer);
    }
    c.rows.push_back(row);
  }
  c.settled = moved.empty();
  c.withinTuning = !c.settled && withinTuning;
  const std::string tenth = base::ShortestNumber(kSettledShare * kLongerShare * 100);
  c.summary = c.settled ? "settled: every figure changed by less than a tenth of its tolerance at about twice the segments"
                        : "not settled: " + List(moved) + " moved by a tenth of the tolerance or more at about twice the segments";
  if (c.withinTuning)
    c.summary += "; but the array is sharply tuned: that is less than every element " + tenth +
                 " % longer moves them";
  return c;
}

std::string ConvergenceText(const ConvergenceRow& row, const std::optional<double>& v) {
  // The decimals of the report, or more where the limit needs them to show
  // with two digits.
  int decimals = FigureOf(row.figure).decimals;
  while (decimals < 6 && row.limit * std::pow(10.0, decimals) < 10) ++decimals;
  return base::OptionalFixed(v, decimals);
}

const char* Verdict(const ConvergenceRow& row) { return row.settled ? "settled" : "moved"; }

std::string LongerHeading() { return base::ShortestNumber(kLongerShare * 100) + " % longer"; }

std::string ConvergenceSettings(const Convergence& c) {
  const std::string refined = analysis::SegmentsText(c.refinedSegments);
  return analysis::SegmentsText(c.chosenSegments) + " against " + refined;
}

void AddConvergenceSection(html::HtmlPage& page, const Convergence& c) {
  html::BeginSection(page, "convergence");
  html::AddHeading(page, 2, "Convergence");
  html::HtmlTable t{"The moment model at " + ConvergenceSettings(c),
                    {"Figure", "Value", "At about twice the segments", "Change", "Limit", "Verdict", LongerHeading()},
                    {},
                    {false, true, true, true, true, false, true}};
  for (const ConvergenceRow& row : c.rows)
    t.rows.push_back({FigureLabel(row.figure), ConvergenceText(row, row.chosen), ConvergenceText(row, row.refined),
                      ConvergenceText(row, row.change), ConvergenceText(row, row.limit), Verdict(row),
                      ConvergenceText(row, row.longer)});
  html::AddTable(page, t);
  html::AddNote(page, "Verdict: " + c.summary +
                          ". A figure has settled when it changes by less than a tenth of its tolerance: " +
                          "0.015 dB of gain, 0.1 dB of F/B and F/R, 0.05 degree of beamwidth, 1 % of |Zin| for R and X. " +
                          LongerHeading() + ": the change of each figure with every element that much longer, " +
                          "at the chosen segments: how sharply the array is tuned.");
  html::EndSection(page);
}

}  // namespace pages
