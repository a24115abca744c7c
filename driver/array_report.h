// The analysis of one array as the command-line modes run it, with the
// figures of its report, and the options the modes share.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "driver/array_file.h"
#include "driver/command_options.h"
#include "model/ground.h"
#include "model/solution.h"
#include "patterns/far_field.h"
#include "patterns/pattern_figures.h"
#include "platform/data_files.h"
#include "platform/headless.h"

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

// ------------------------------------------------------------ common options

enum class Format { Text, Json, Csv };

Format FormatArgument(const ParsedArgs& a);

double Z0Argument(const ParsedArgs& a);

const std::string& OneArray(const ParsedArgs& a);

// Azimuth of the elevation cut and take-off angle of the azimuth cut, with
// the ranges the interactive prompts accept.
struct Cuts {
  bool hasAzimuth = false, hasTakeoff = false;
  double azimuth = 0, takeoff = 0;
};

Cuts CutArguments(const ParsedArgs& a);

// The default take-off angle of the azimuth cut: that of the maximum gain,
// within the range the take-off prompt accepts.
double DefaultTakeoff(const ArrayReport& r);

// --out-dir DIR: the folder of the mode's result files; empty without it
// (the current folder).
std::string OutDirArgument(const ParsedArgs& a);

// Before a mode writes result files: they go into folder (empty: the
// current one), which must exist; stale temporary files of earlier runs
// there are removed, and the bytes of every file written are kept for the
// plots, which are drawn from them.
void PrepareResultFiles(const std::string& folder);

// Run body on the headless platform with the data folder of the modes.
template <typename Body>
int Headless(Body&& body) {
  platform::SetDataFolder(platform::InstalledDataFolder());
  return RunHeadlessMode(std::forward<Body>(body));
}

}  // namespace cli
