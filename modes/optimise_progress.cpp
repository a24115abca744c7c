/*
 * Builds the one-line status of a search and redraws it in place on standard error, dropping
 * updates that come too soon.
 */
#include "modes/optimise_progress.h"

#include <cmath>

#include "base/result_text.h"
#include "modes/optimise_report.h"
#include "platform/headless.h"

namespace cli {

std::string ProgressText(const optimise::Progress& p, const optimise::Goals& goals) {
  std::string s = "optimise: " + std::to_string(p.done) + "/" + std::to_string(p.budget) + " evaluations";
  if (p.haveBest) {
    s += ", best " + (p.best.objective <= optimise::kMissingDb ? std::string("-") : Fixed(p.best.objective, 2)) + " dBi";
    const std::string miss = MissText(goals, p.best);
    s += miss.empty() ? ", goals met" : ", missing: " + miss;
  }
  if (p.remainingSeconds >= 0) s += ", " + std::to_string(static_cast<long>(std::lround(p.remainingSeconds))) + " s left";
  return s;
}

void ProgressLine::Update(const optimise::Progress& p, long long nowMs) {
  // The last update, with done at budget, gets through however soon it comes, so the full count is
  // shown.
  if (nowMs - lastMs < 100 && p.done < p.budget) return;
  lastMs = nowMs;
  shown = true;
  // The carriage return overwrites the old line; the escape erases what a longer one leaves.
  platform::WriteErr("\r" + ProgressText(p, goals) + "\x1b[K");
}

void ProgressLine::Clear() {
  if (shown) platform::WriteErr("\r\x1b[K");
  shown = false;
}

}  // namespace cli
