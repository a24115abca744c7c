#include "optimise/result_choice.h"

namespace optimise {

Candidate ResultChoice(const SearchResult& r, double toleranceDb) {
  if (!(toleranceDb > 0)) return r.best;
  const Candidate* top = nullptr;
  for (const Candidate& c : r.front)
    if (c.score.Feasible() && (!top || c.score.objective > top->score.objective)) top = &c;
  if (!top) return r.best;
  const double floor = top->score.objective - toleranceDb;
  const Candidate* chosen = nullptr;
  for (const Candidate& c : r.front)
    if (c.score.Feasible() && c.score.objective >= floor && (!chosen || c.score.worstSwr < chosen->score.worstSwr))
      chosen = &c;
  return *chosen;
}

}  // namespace optimise
