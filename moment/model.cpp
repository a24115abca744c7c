// The public face of the moment model: input checks, assembly, solution,
// the figures of the source and the gain function.
#include "moment/model.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "moment/assembly.h"
#include "moment/far_field.h"
#include "moment/solve.h"
#include "platform/parallel.h"
#include "base/fault.h"

namespace moment {

namespace {

// The shortest segment the thin-wire kernel is used on, in radii.
constexpr double kMinSegmentRadii = 2;
// The largest system solved (a 16 GiB matrix would be 32768).
constexpr long kMaxUnknowns = 12000;

[[noreturn]] void Refuse(const std::string& what) {
  base::RaiseFault(base::Fault::BadInput, "moment model: " + what);
}

bool Finite(double v) { return std::isfinite(v); }

int SegmentsOf(const Options& o) { return o.segments == 0 ? kDefaultSegments : o.segments; }

void Validate(const Array& a, int segments) {
  const base::Array& w = a.array;
  const std::size_t n = w.elements.size();
  if (!(Finite(w.frequencyMHz) && w.frequencyMHz > 0)) Refuse("the frequency must be a positive finite number");
  if (n == 0) Refuse("the array has no elements");
  for (std::size_t m = 0; m < n; ++m)
    if (w.elements[m].sections.size() != 1)
      Refuse("element " + std::to_string(m + 1) + " has " + std::to_string(w.elements[m].sections.size()) +
             " sections; the model takes elements of one diameter only");
  // The position, length and diameter of element m.
  auto position = [&w](std::size_t m) { return w.elements[m].positionM; };
  auto length = [&w](std::size_t m) { return w.elements[m].sections.front().lengthM; };
  auto diameterCm = [&w](std::size_t m) { return w.elements[m].sections.front().diameterCm; };
  if (a.fedElement < 0 || a.fedElement >= static_cast<int>(n)) Refuse("the fed element is not in the array");
  if (segments < 3 || segments % 2 == 0) Refuse("the segment count must be odd and at least 3");
  if (static_cast<long>(n + 2) * ((segments - 1) / 2) > kMaxUnknowns) Refuse("too many segments for the memory of one solution");
  for (std::size_t m = 0; m < n; ++m) {
    const std::string which = "element " + std::to_string(m + 1);
    if (!Finite(position(m))) Refuse(which + ": the position is not a finite number");
    if (!(Finite(length(m)) && length(m) > 0)) Refuse(which + ": the length must be a positive finite number");
    if (!(Finite(diameterCm(m)) && diameterCm(m) > 0)) Refuse(which + ": the diameter must be a positive finite number");
    if (length(m) / segments < kMinSegmentRadii * diameterCm(m) / 200)
      Refuse(which + ": a segment is shorter than two wire radii (fewer segments, or a thinner wire)");
  }
  // Wires that touch or cross (parallel, so the boom spacing alone tells).
  std::vector<std::size_t> order(n);
  for (std::size_t m = 0; m < n; ++m) order[m] = m;
  std::sort(order.begin(), order.end(), [&](std::size_t i, std::size_t j) { return position(i) < position(j); });
  for (std::size_t i = 1; i < n; ++i) {
    const std::size_t p = order[i - 1], q = order[i];
    if (position(q) - position(p) <= (diameterCm(p) + diameterCm(q)) / 200)
      Refuse("elements " + std::to_string(std::min(p, q) + 1) + " and " + std::to_string(std::max(p, q) + 1) + " touch");
  }
  if (!std::holds_alternative<base::FreeSpace>(w.ground)) {
    if (!Finite(w.heightM)) Refuse("the height is not a finite number");
    for (std::size_t m = 0; m < n; ++m)
      if (!(w.heightM > diameterCm(m) / 200)) Refuse("a wire at or below the ground (the height must exceed the wire radius)");
  }
  if (const auto* r = std::get_if<base::ReflectionGround>(&w.ground)) {
    if (!(Finite(r->conductivity) && r->conductivity >= 0)) Refuse("the ground conductivity must be a finite number, 0 or more");
    if (!(Finite(r->dielectricConstant) && r->dielectricConstant >= 1))
      Refuse("the ground dielectric constant must be a finite number, 1 or more");
  }
}

}  // namespace

Result Analyse(const Array& a, const Options& o) {
  const int segments = SegmentsOf(o);
  Validate(a, segments);
  const Problem pr = MakeProblem(a, segments);
  const Eigen::MatrixXcd z = AssembleMatrix(pr);

  const Eigen::VectorXcd b = SourceVector(pr);
  std::vector<int> offsets;
  for (const ElementGrid& e : pr.elements) offsets.push_back(e.offset);
  offsets.push_back(pr.unknowns);
  const Eigen::VectorXcd x = SolveSystem(z, b, offsets);

  Result r;
  r.segments = segments;
  r.basisCurrent.assign(x.data(), x.data() + x.size());
  for (const ElementGrid& e : pr.elements) {
    // At x = 0 only the innermost pair is non-zero: 2 sin(kd/2) / sin(kd).
    const double kd = pr.k * e.delta;
    r.centreCurrent.push_back(x(e.offset) / std::cos(kd / 2));
  }
  // The gap current: the reaction of the source with the currents, b . x
  // over both halves of the element, per volt.
  Complex gap = 0;
  const ElementGrid& fed = pr.elements[pr.fed];
  for (int j = 0; j < fed.unknowns; ++j) gap += 2.0 * b(fed.offset + j) * x(fed.offset + j);
  if (!(std::abs(gap) > 0)) Refuse("no current flows at the source");
  r.zin = 1.0 / gap;
  r.inputPowerW = 0.5 * gap.real();
  if (!Finite(r.zin.real()) || !Finite(r.zin.imag())) Refuse("the input impedance is not finite");
  return r;
}

std::vector<double> Gains(const Array& a, const Result& r, const std::vector<std::pair<double, double>>& directions) {
  Validate(a, r.segments);
  const Problem pr = MakeProblem(a, r.segments);
  if (r.basisCurrent.size() != static_cast<std::size_t>(pr.unknowns))
    Refuse("the result does not belong to this array");
  if (!(r.inputPowerW > 0)) Refuse("the input power is not positive");
  std::vector<double> gains(directions.size());
  // Chunks of directions per item; every direction computed alone, so the
  // values are the same for every thread count.
  constexpr int kChunk = 16;
  const int items = static_cast<int>((directions.size() + kChunk - 1) / kChunk);
  auto body = [&](int item) {
    const std::size_t end = std::min(directions.size(), static_cast<std::size_t>(item + 1) * kChunk);
    for (std::size_t i = static_cast<std::size_t>(item) * kChunk; i < end; ++i) {
      const double g = GainRatio(pr, r.basisCurrent, r.inputPowerW, directions[i].first, directions[i].second);
      gains[i] = g > 0 ? 10 * std::log10(g) : kNullGainDb;
    }
  };
  platform::ParallelForAll(items, body, 8);
  return gains;
}

}  // namespace moment
