#include "optimise/goals.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "optimise/setup_error.h"

namespace optimise {

namespace {

constexpr double kCap = 1000;
constexpr double kRejected = 1e6;

// Shortfall of value below want (both dB), capped; a missing value counts whole.
double Below(double value, double want) {
  if (!std::isfinite(value)) return kCap;
  return std::clamp(want - value, 0.0, kCap);
}

double Db(double v) { return std::isfinite(v) ? std::clamp(v, kMissingDb, -kMissingDb) : kMissingDb; }

}  // namespace

Score ScoreFigures(const Goals& goals, const std::vector<PointFigures>& figures, int centreIndex) {
  Score s;
  s.worstGainDbi = s.worstFbDb = s.worstFrDb = -kMissingDb;
  double total = 0;
  for (const PointFigures& p : figures) {
    double swr = std::isnan(p.swr) ? HUGE_VAL : p.swr;
    if (std::isless(s.worstSwr, swr)) s.worstSwr = swr;
    s.worstGainDbi = std::min(s.worstGainDbi, Db(p.gainDbi));
    s.worstFbDb = std::min(s.worstFbDb, Db(p.fbDb));
    s.worstFrDb = std::min(s.worstFrDb, Db(p.frDb));
    if (goals.maxSwr) total += std::clamp((std::min(swr, *goals.maxSwr + kCap) - *goals.maxSwr) * 10, 0.0, kCap);
    if (goals.minFbDb) total += Below(p.fbDb, *goals.minFbDb);
    if (goals.minFrDb) total += Below(p.frDb, *goals.minFrDb);
  }
  if (figures.empty()) s.worstGainDbi = s.worstFbDb = s.worstFrDb = kMissingDb;
  s.miss = figures.empty() ? 0 : total / static_cast<double>(figures.size());
  if (!figures.empty()) s.centreGainDbi = Db(figures[static_cast<size_t>(centreIndex)].gainDbi);
  s.objective = goals.objective == Objective::CentreGain ? s.centreGainDbi : s.worstGainDbi;
  return s;
}

Score RejectedScore(double spacingDeficitM) {
  Score s;
  s.analysed = false;
  s.worstSwr = HUGE_VAL;
  s.miss = kRejected + spacingDeficitM * 1000;
  return s;
}

bool Better(const Score& a, const Score& b) {
  if (a.miss != b.miss) return a.miss < b.miss;
  return a.objective > b.objective;
}

double Fitness(const Score& s) { return s.Feasible() ? -s.objective : 1e4 + s.miss; }

Shortfall ShortfallOf(const Goals& goals, const Score& s) {
  Shortfall f;
  if (goals.maxSwr) f.swr = std::isfinite(s.worstSwr) ? std::max(0.0, s.worstSwr - *goals.maxSwr) : HUGE_VAL;
  if (goals.minFbDb) f.fbDb = std::max(0.0, *goals.minFbDb - s.worstFbDb);
  if (goals.minFrDb) f.frDb = std::max(0.0, *goals.minFrDb - s.worstFrDb);
  return f;
}

Objective ParseObjective(std::string_view name) {
  if (name == "worst-gain") return Objective::WorstGain;
  if (name == "centre-gain" || name == "center-gain") return Objective::CentreGain;
  throw SetupError("unknown objective '" + std::string(name) + "' (worst-gain or centre-gain)");
}

const char* ObjectiveName(Objective o) { return o == Objective::CentreGain ? "centre-gain" : "worst-gain"; }

}  // namespace optimise
