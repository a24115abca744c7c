// The result a run gives with a gain tolerance: of the front's arrays that
// meet the goals and come within the tolerance of the highest objective,
// the one of lowest worst SWR.
#include <gtest/gtest.h>

#include <vector>

#include "optimise/result_choice.h"

namespace {

using namespace optimise;

Candidate Member(long evaluation, double objective, double worstSwr, bool feasible) {
  Candidate c;
  c.evaluation = evaluation;
  c.score.objective = objective;
  c.score.worstSwr = worstSwr;
  c.score.miss = feasible ? 0 : 0.5;
  return c;
}

TEST(ResultChoice, TheLowestSwrWithinTheToleranceOfTheHighestObjective) {
  SearchResult r;
  r.front = {Member(1, 14.70, 1.49, true), Member(2, 14.68, 1.30, true), Member(3, 14.64, 1.20, true),
             Member(4, 14.69, 1.10, false), Member(5, 14.66, 1.30, true), Member(6, 14.90, 2.5, false),
             Member(7, 14.65, 1.20, true)};
  r.best = r.front[0];
  struct Case {
    double tolerance;
    long chosen;
  };
  // 0: the search's best; 0.03: 2 (4 and 6 miss the goals, and 6 does not
  // raise the highest); 0.06: 3, of the two at 1.20 the first in the front.
  for (const Case& k : {Case{0, 1}, Case{0.01, 1}, Case{0.03, 2}, Case{0.06, 3}, Case{1, 3}})
    EXPECT_EQ(ResultChoice(r, k.tolerance).evaluation, k.chosen) << k.tolerance;
}

TEST(ResultChoice, NoArrayMeetsTheGoalsTheBestStays) {
  SearchResult r;
  r.front = {Member(1, 14.70, 1.9, false), Member(2, 14.50, 1.2, false)};
  r.best = r.front[1];
  EXPECT_EQ(ResultChoice(r, 0.5).evaluation, 2);
}

}  // namespace
