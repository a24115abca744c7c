// The options the command-line modes of the analysis program share, and
// the running of a mode's body.
#pragma once

#include <string>
#include <utility>

#include "analysis/array_analysis.h"
#include "base/command_options.h"
#include "base/result_text.h"
#include "platform/data_files.h"
#include "platform/mode_runner.h"

namespace cli {

// ------------------------------------------------------------ common options

enum class Format { Text, Json, Csv };

Format FormatArgument(const ParsedArgs& a);

double Z0Argument(const ParsedArgs& a);

// The model of the modes when none is named (its default segmentation).
analysis::ModelChoice DefaultModel();

// --model emf|moment and --segments K: the model of the analysis.
analysis::ModelChoice ModelArgument(const ParsedArgs& a);

// The model line of a text report: its name and what it is.
std::string ModelLine(const analysis::ArrayAnalysis& r);

// The help lines of --model and --segments.
extern const char* const kModelHelp;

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

// Run body on the headless platform with the data folder of the modes.
template <typename Body>
int Headless(Body&& body) {
  platform::SetDataFolder(platform::InstalledDataFolder());
  return RunHeadlessMode(std::forward<Body>(body));
}

}  // namespace cli
