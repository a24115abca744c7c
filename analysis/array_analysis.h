// The analysis of one array as the command-line modes run it, with the
// figures of its report.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "base/array_spec.h"
#include "model/ground.h"
#include "model/solution.h"
#include "patterns/far_field.h"
#include "patterns/pattern_figures.h"

namespace cli {

// One array analysed as a run analyses it, with the figures of the report.
struct ArrayReport {
  arrayfile::ArraySpec spec;
  model::GroundIndex ground;
  model::Solution solution;
  patterns::PatternInputs inputs;
  bool patternDefined = false;
  patterns::PatternFigures figures;
  double z0 = 50;
  double swr = 0;
};

// Read the array (at frequencyMHz when given) and run the computing stages.
ArrayReport Analyse(const std::string& name, const double* frequencyMHz, double z0);

using PF = patterns::PatternFigures;

// A figure of the pattern: none when the array has no gain pattern.
std::optional<double> Figure(const ArrayReport& r, double patterns::PatternFigures::*field);

}  // namespace cli
