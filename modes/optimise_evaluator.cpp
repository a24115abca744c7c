#include "modes/optimise_evaluator.h"

#include <cmath>

#include "analysis/analysis_stages.h"
#include "analysis/array_analysis.h"
#include "platform/fp_traps.h"

namespace cli {

namespace {

// Whether the reader takes the array as it stands: elements in order along
// the boom, every diameter in proportion to its length as the reader keeps
// it.  (The reader ends the program on those errors; the search only
// passes such a candidate by.)
bool Readable(const arrayfile::ArrayItems& a) {
  for (size_t i = 0; i + 1 < a.position.size(); ++i)
    if (!(a.position[i + 1] > a.position[i])) return false;
  const arrayfile::ElementLimits limits = arrayfile::LimitsAt(a.frequencyMHz);
  for (size_t i = 0; i < a.length.size(); ++i)
    if (!arrayfile::DiameterFits(arrayfile::ClampedLength(a.length[i], limits.wavelength), a.diameterCm[i])) return false;
  return true;
}

}  // namespace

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
      if (Readable(at)) {
        arrayfile::ArraySpec spec;
        arrayfile::SpecFromItems(name, at, spec);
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
