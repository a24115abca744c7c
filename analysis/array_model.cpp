#include "analysis/array_model.h"

#include "analysis/analysis_stages.h"
#include "base/fault.h"

namespace analysis {

const char* ModelName(ModelKind kind) { return kind == ModelKind::Moment ? "moment" : "emf"; }

namespace {

ArrayAnalysis EmfAnalysis(const arrayfile::ArraySpec& spec, const model::GroundIndex& ground) {
  ArrayAnalysis a;
  a.model = ModelKind::Emf;
  a.spec = spec;
  a.ground = ground;
  model::ProgressLog progress;  // nothing is shown; a failed factorisation leaves solved false
  a.solution = AnalyseArray(spec, progress);
  if (!a.solution.solved) return a;
  a.inputs = MakePatternInputs(spec, ground, a.solution);
  a.patternDefined = patterns::PatternDefined(a.inputs);
  // The gain function holds its own copy of the pattern inputs, so the
  // record may be copied and moved freely.
  a.gains = [in = a.inputs](const std::vector<patterns::Direction>& d) { return patterns::DirectionGains(in, d); };
  return a;
}

}  // namespace

ArrayAnalysis AnalyseWith(const arrayfile::ArraySpec& spec, const model::GroundIndex& ground,
                          const ModelChoice& choice) {
  switch (choice.kind) {
    case ModelKind::Emf:
      return EmfAnalysis(spec, ground);
    case ModelKind::Moment:
      break;
  }
  platform::RaiseFault(platform::Fault::Unsupported, "the moment model is not built into this program");
}

}  // namespace analysis
