#include "cli/optimise_progress.h"

#include <algorithm>
#include <cmath>

#include "base/result_text.h"
#include "optimise/goals.h"

namespace cli {

std::string ProgressNote(const optimise::Progress& p, const optimise::Goals& goals) {
  if (!p.haveBest) return "";
  std::string s =
      "best " + (p.best.objective <= optimise::kMissingDb ? std::string("-") : base::Fixed(p.best.objective, 2)) + " dBi";
  const optimise::Shortfall f = optimise::ShortfallOf(goals, p.best);
  // What is missing: the SWR above its limit, F/B and F/R below theirs.
  // (A miss too small for the decimals shown shows as the smallest step.)
  if (f.swr > 0) s += ", SWR +" + (std::isfinite(f.swr) ? base::Fixed(std::max(f.swr, 0.01), 2) : std::string("inf"));
  if (f.fbDb > 0) s += ", F/B -" + base::Fixed(std::max(f.fbDb, 0.1), 1) + " dB";
  if (f.frDb > 0) s += ", F/R -" + base::Fixed(std::max(f.frDb, 0.1), 1) + " dB";
  return s;
}

}  // namespace cli
