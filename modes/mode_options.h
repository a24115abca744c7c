// The options the command-line modes of the analysis program share, and
// the running of a mode's body.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "analysis/array_analysis.h"
#include "base/command_options.h"
#include "base/result_text.h"
#include "platform/data_files.h"
#include "platform/files.h"
#include "platform/headless.h"
#include "platform/parallel.h"

namespace cli {

// ------------------------------------------------------------ common options

enum class Format { Text, Json, Csv, Html };

Format FormatArgument(const ParsedArgs& a);

double Z0Argument(const ParsedArgs& a);

// The frequencies of a sweep and of the band of the tuning screen (MHz):
// from 1 Hz (the rounding of the sweep's frequencies) to 1 THz.
constexpr NumberRange kFrequencyRange{0.000001, 1000000, "0.000001 to 1000000 MHz"};

// The most segments per element of --segments.
constexpr int kMaxSegments = 201;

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
  bool hasTakeoff = false;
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

// Whether the mode shows its progress line (on a terminal): not with --quiet.
inline bool ProgressShown(const ParsedArgs& a) { return !a.Has("quiet"); }

// platform::RunHeadless with the causes of unreadable files named (the
// data folder of the modes is set where the mode is chosen).
// A mode that ran on fewer threads than it asked for, the system refusing
// the others, says so once in a warning line when it ends well.
inline int Headless(const std::function<int()>& body) {
  platform::NameOpenFailureCauses(true);
  return platform::RunHeadless([&] {
    const int status = body();
    const std::string shortfall = platform::ThreadShortfall();
    if (!shortfall.empty()) platform::WriteErr("Warning: " + shortfall + "\n");
    return status;
  });
}

}  // namespace cli
