#include "analysis/array_analysis.h"

#include "analysis/array_file.h"

#include "analysis/analysis_stages.h"
#include "base/fault.h"
#include "platform/files.h"

namespace cli {

ArrayReport Analyse(const std::string& name, const double* frequencyMHz, double z0) {
  // The interactive reader asks again for a name it cannot open; here that
  // is the end.  Only a file that can be read is handed to the reader.
  if (!platform::ReadFileBytes(name)) platform::RaiseFault(platform::Fault::FileNotFound, name);
  ArrayReport r;
  const arrayfile::ReadOutcome outcome = frequencyMHz ? arrayfile::ReadArrayFileAt(name, *frequencyMHz, r.spec)
                                                      : arrayfile::ReadArrayFile(name, r.spec);
  if (outcome != arrayfile::ReadOutcome::Ok)
    platform::RaiseFault(platform::Fault::BadInput, name + ": the file is empty");
  r.ground = analysis::GroundOf(r.spec, name);
  model::ProgressLog progress;  // nothing is shown; a failed factorisation leaves solved false
  r.solution = analysis::AnalyseArray(r.spec, progress);
  if (!r.solution.solved)
    platform::RaiseFault(platform::Fault::BadInput,
                         name + ": the impedance matrix of this array cannot be solved; no currents can be computed");
  r.inputs = analysis::MakePatternInputs(r.spec, r.ground, r.solution);
  r.patternDefined = patterns::PatternDefined(r.inputs);
  if (r.patternDefined) r.figures = patterns::ComputePatternFigures(r.inputs);
  r.z0 = z0;
  r.swr = patterns::StandingWaveRatio(r.solution.zin, z0);
  return r;
}

std::optional<double> Figure(const ArrayReport& r, double patterns::PatternFigures::*field) {
  if (!r.patternDefined) return std::nullopt;
  return r.figures.*field;
}

}  // namespace cli
