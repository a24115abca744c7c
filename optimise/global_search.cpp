#include "optimise/global_search.h"

#include <algorithm>
#include <random>

#include <pagmo/algorithms/pso_gen.hpp>
#include <pagmo/bfe.hpp>
#include <pagmo/batch_evaluators/member_bfe.hpp>
#include <pagmo/population.hpp>
#include <pagmo/problem.hpp>

#include "optimise/search_space.h"

namespace optimise {

namespace {

// The search as a pagmo problem: minimise Fitness over [0, 1]^n.  Whole
// generations come through batch_fitness, so they are evaluated together.
struct SwarmProblem {
  SearchState* state = nullptr;
  size_t dimension = 0;

  pagmo::vector_double fitness(const pagmo::vector_double& x) const { return batch_fitness(x); }

  pagmo::vector_double batch_fitness(const pagmo::vector_double& xs) const {
    std::vector<Geometry> arrays;
    std::vector<std::vector<double>> units;
    for (size_t at = 0; at + dimension <= xs.size(); at += dimension) {
      units.emplace_back(xs.begin() + static_cast<long>(at), xs.begin() + static_cast<long>(at + dimension));
      arrays.push_back(Decode(*state->space, units.back()));
    }
    return EvaluateBatch(*state, arrays, units);
  }
  bool has_batch_fitness() const { return true; }

  std::pair<pagmo::vector_double, pagmo::vector_double> get_bounds() const {
    return {pagmo::vector_double(dimension, 0.0), pagmo::vector_double(dimension, 1.0)};
  }
};

// A uniform number in [0, 1) from 53 bits of the engine: the same on every
// library, unlike the standard distributions.
double Uniform(std::mt19937_64& rng) { return static_cast<double>(rng() >> 11) * 0x1.0p-53; }

}  // namespace

long GlobalSearch(SearchState& s, long budget, int population, double spread, std::uint64_t seed) {
  const size_t dim = s.space->variables.size();
  const long before = s.used;
  if (budget < 1) return 0;
  const int size = static_cast<int>(std::min<long>(population, budget));
  s.phase = "global";

  // The first generation: the start array and random points.
  std::mt19937_64 rng(seed);
  std::vector<Geometry> arrays{s.space->start};
  std::vector<std::vector<double>> units{Encode(*s.space, s.space->start)};
  for (int i = 1; i < size; ++i) {
    std::vector<double> u = units[0];
    for (double& v : u) v = std::clamp(v + spread * (2 * Uniform(rng) - 1), 0.0, 1.0);
    arrays.push_back(Decode(*s.space, u));
    units.push_back(u);
  }
  // The start of this element count is the array as given when no director
  // was added or dropped: its figures are known.
  std::vector<double> f;
  const Candidate& given = s.result->start;
  if (arrays[0] == given.geometry) {
    if (!s.haveCountBest || Better(given.score, s.countBest.score)) {
      s.haveCountBest = true;
      s.countBest = given;
      s.countBestUnit = units[0];
    }
    f = EvaluateBatch(s, {arrays.begin() + 1, arrays.end()}, {units.begin() + 1, units.end()});
    f.insert(f.begin(), Fitness(given.score));
  } else {
    f = EvaluateBatch(s, arrays, units);
  }
  if (size < 5 || s.result->stopped) return s.used - before;

  pagmo::problem problem{SwarmProblem{&s, dim}};
  pagmo::population pop{problem, 0u, static_cast<unsigned>(seed >> 32)};
  for (int i = 0; i < size; ++i) pop.push_back(units[static_cast<size_t>(i)], {f[static_cast<size_t>(i)]});

  // One generation per call; with memory the swarm keeps its velocities and
  // its random engine from call to call, as in one long run.
  pagmo::pso_gen swarm(1u, 0.7298, 2.05, 2.05, std::clamp(spread, 0.01, 1.0), 5u, 2u, 4u, true, static_cast<unsigned>(seed & 0xffffffffu));
  swarm.set_bfe(pagmo::bfe{pagmo::member_bfe{}});
  while (s.used - before + size <= budget && !StopRequested(s)) {
    pop = swarm.evolve(pop);
  }
  return s.used - before;
}

}  // namespace optimise
