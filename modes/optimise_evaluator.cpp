#include "modes/optimise_evaluator.h"

#include <cmath>

#include "analysis/analysis_stages.h"
#include "analysis/array_analysis.h"
#include "platform/fp_traps.h"

namespace cli {

optimise::Evaluator SeamEvaluator(const std::string& name, const arrayfile::ArrayItems& items, double z0,
                                  const analysis::ModelChoice& model) {
  return [=](const optimise::Geometry& g, const std::vector<double>& band) {
    // The search holds the traps off; the model relies on them.
    platform::FpTrapsOn traps;
    std::vector<optimise::PointFigures> out;
    arrayfile::ArrayItems at = items;
    at.position = g.position;
    at.length = g.length;
    at.diameterCm = g.diameterCm;
    const double none = std::nan("");
    for (double f : band) {
      optimise::PointFigures p{f, none, none, HUGE_VAL, none, none, none};
      at.frequencyMHz = f;
      arrayfile::ArraySpec spec;
      if (arrayfile::SpecFromItems(name, at, spec) == arrayfile::ItemsOutcome::Ok) {
        if (std::optional<ArrayReport> r =
                AnalyseSpecIfSolvable(spec, analysis::GroundOf(spec, name), z0, model)) {
          p.r = r->solution.zin.re;
          p.x = r->solution.zin.im;
          p.swr = r->swr;
          if (r->patternDefined) {
            p.gainDbi = r->figures.maxGainDbi;
            p.fbDb = r->figures.frontToBackDb;
            p.frDb = r->figures.frontToRearDb;
          }
        }
      }
      out.push_back(p);
    }
    return out;
  };
}

}  // namespace cli
