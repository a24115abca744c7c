// The analysis of one array as the command-line modes run it, with the
// figures of its report.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "analysis/array_model.h"
#include "base/array_spec.h"
#include "emf/ground.h"
#include "emf/solution.h"
#include "patterns/far_field.h"
#include "patterns/pattern_figures.h"

namespace analysis {

// One array analysed by the chosen model, with the figures of the report.
struct ArrayReport : analysis::ArrayAnalysis {
  patterns::PatternFigures figures;
  double z0 = 50;
  double swr = 0;
};

// The array of the file name read strictly (analysis/strict_array_file.h;
// at frequencyMHz when given, as ReadArrayFileAt reads it), with the
// reader's corrections; the file's faults end the program as Analyse's
// do.  A mode reads first, so that it can name the corrections before an
// analysis that may fault.
base::ArraySpec ReadAnalysedArray(const std::string& name, const double* frequencyMHz = nullptr);

// Read the array strictly (at frequencyMHz when given) and analyse it with the
// chosen model.  With figuresTakeoffDeg, front-to-back, front-to-rear and
// the azimuth beamwidth are taken in the azimuth cut at that take-off angle
// rather than at that of the maximum gain.
ArrayReport Analyse(const std::string& name, const double* frequencyMHz, double z0,
                    const analysis::ModelChoice& choice, std::optional<double> figuresTakeoffDeg = std::nullopt);

// The reach of the models in the modes: every position within
// kMaxSpanWavelengths of the reflector, and for the moment model a height
// of the file within kMaxSpanWavelengths of the ground and a ground
// whose complex permittivity is at most kMaxMomentPermittivity in
// magnitude.  Beyond them a derived quantity (the phase of a distance, a
// product of permittivities) leaves the range of the numbers computed with.
constexpr double kMaxSpanWavelengths = 1e15;
constexpr double kMaxMomentPermittivity = 1e150;

// What of spec lies beyond that reach ("the position 1E+308 m of element
// 12 ..."), empty when all is within it.
std::string BeyondModelRange(const base::ArraySpec& spec, const analysis::ModelChoice& choice);

// An Overflow fault naming the file and what lies beyond the reach of the
// model, if anything does; for the moment model, a BadInput fault naming the
// file's height and the lowest the model takes when it is below that
// (MomentHeightProblem of analysis/model_height.h).
void RequireModelRange(const base::ArraySpec& spec, const analysis::ModelChoice& choice, const std::string& name);

// The figures of an array already read (spec, with the ground index of its
// file); the array must lie within the reach of the model
// (RequireModelRange).
ArrayReport AnalyseSpec(const base::ArraySpec& spec, const emf::GroundIndex& ground, double z0,
                        const analysis::ModelChoice& choice, const std::string& name,
                        std::optional<double> figuresTakeoffDeg = std::nullopt);

// AnalyseSpec in its two steps, for a caller that runs the analysis on a
// thread of its own and the figures after it: the analysis (with the faults
// of AnalyseSpec, a matrix that cannot be solved among them), then the
// figures of its report.
ArrayAnalysis AnalyseSolvable(const base::ArraySpec& spec, const emf::GroundIndex& ground,
                              const analysis::ModelChoice& choice, const std::string& name);
ArrayReport ReportOf(ArrayAnalysis analysis, double z0, std::optional<double> figuresTakeoffDeg = std::nullopt);

// The same, or nothing when the impedance matrix cannot be solved (the
// optimiser meets such arrays on its way and passes them by).
std::optional<ArrayReport> AnalyseSpecIfSolvable(const base::ArraySpec& spec, const emf::GroundIndex& ground,
                                                  double z0, const analysis::ModelChoice& choice,
                                                  std::optional<double> figuresTakeoffDeg = std::nullopt);

// The same with the figures of ComputeRatioFigures: Zin, SWR, the maximum
// gain, F/B and F/R exactly as the report has them, without the beamwidths
// (for the optimiser, which ranks its candidates by those alone).
std::optional<ArrayReport> AnalyseRatiosIfSolvable(const base::ArraySpec& spec, const emf::GroundIndex& ground,
                                                    double z0, const analysis::ModelChoice& choice);

using PatternFigures = patterns::PatternFigures;

// A figure of the pattern (a value, or a beamwidth that may be missing):
// none when the array has no gain pattern.
std::optional<double> Figure(const ArrayReport& r, double patterns::PatternFigures::*field);
std::optional<double> Figure(const ArrayReport& r, std::optional<double> patterns::PatternFigures::*field);

}  // namespace analysis
