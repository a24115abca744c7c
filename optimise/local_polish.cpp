#include "optimise/local_polish.h"

#include <exception>

#include <nlopt.hpp>

#include "optimise/search_space.h"

namespace optimise {

namespace {

struct PolishData {
  SearchState* state;
  nlopt::opt* opt;
  long end;  // s.used at which the budget is spent
  std::exception_ptr fault;
};

double PolishObjective(unsigned n, const double* x, double* /*grad*/, void* data) {
  auto* d = static_cast<PolishData*>(data);
  SearchState& s = *d->state;
  if (s.used >= d->end || StopRequested(s)) {
    d->opt->force_stop();
    return kNotEvaluated;
  }
  try {
    std::vector<double> unit(x, x + n);
    return EvaluateBatch(s, {Decode(*s.space, unit)}, {unit})[0];
  } catch (...) {
    d->fault = std::current_exception();
    d->opt->force_stop();
    return kNotEvaluated;
  }
}

}  // namespace

long LocalPolish(SearchState& s, long budget) {
  const long before = s.used;
  const unsigned dim = static_cast<unsigned>(s.space->variables.size());
  if (budget < 2 || !s.haveCountBest || s.countBestUnit.size() != dim || StopRequested(s)) return 0;
  s.phase = "polish";
  nlopt::opt opt(nlopt::LN_SBPLX, dim);
  PolishData data{&s, &opt, s.used + budget, nullptr};
  opt.set_lower_bounds(std::vector<double>(dim, 0.0));
  opt.set_upper_bounds(std::vector<double>(dim, 1.0));
  opt.set_min_objective(PolishObjective, &data);
  opt.set_maxeval(static_cast<int>(budget));
  opt.set_initial_step(0.05);
  opt.set_xtol_abs(1e-7);
  std::vector<double> x = s.countBestUnit;
  double f = 0;
  try {
    opt.optimize(x, f);
  } catch (const nlopt::forced_stop&) {
  } catch (const nlopt::roundoff_limited&) {
  }
  if (data.fault) std::rethrow_exception(data.fault);
  return s.used - before;
}

}  // namespace optimise
