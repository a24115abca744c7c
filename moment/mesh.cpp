// Laying out the nodes of an element.
#include "moment/mesh.h"

#include <algorithm>
#include <cmath>

namespace moment {

ElementMesh UniformMesh(double halfLength, int segments) {
  ElementMesh m;
  const double d = 2 * halfLength / segments;
  for (int j = 0; j <= (segments - 1) / 2; ++j) m.halfNodes.push_back((j + 0.5) * d);
  m.halfNodes.back() = halfLength;
  return m;
}

ElementMesh GradedMesh(double halfLength, double radius, double wavelength, double gap, double refinement) {
  const double d = std::min(wavelength / kAutoSegmentsPerWavelength, 2 * halfLength / kFewestAutoSegments) / refinement;
  // From the centre: the half of the centre segment, then the rest of the
  // gap's segments and the segments doubling away from it.
  std::vector<double> inner;
  std::vector<double> grow;  // the doubling segments beside the gap
  if (gap > 0) {
    int across = std::max(kGapSegments, static_cast<int>(std::ceil(refinement * kGapSegments)));
    across = std::max(across, static_cast<int>(std::ceil(gap / d)));
    if (across % 2 == 0) ++across;
    const double s = gap / across;
    inner.push_back(s / 2);
    for (int i = 0; i < (across - 1) / 2; ++i) inner.push_back(s);
    for (double t = 2 * s; t < d; t *= 2) grow.push_back(t);
  } else {
    inner.push_back(d / 2);
  }
  // From the tip: segments doubling from the shortest.
  std::vector<double> tip;
  const double shortest = std::max(kTipSegmentRadii * radius / refinement, d / kTipGrading);
  for (double t = shortest; t < d; t *= 2) tip.push_back(t);
  auto sum = [](const std::vector<double>& v) {
    double s = 0;
    for (double x : v) s += x;
    return s;
  };
  // An element too short for its grading loses the longest graded
  // segments first.
  while (halfLength - sum(inner) - sum(grow) - sum(tip) < d / 2 && !(grow.empty() && tip.empty())) {
    if (!tip.empty() && (grow.empty() || tip.back() >= grow.back()))
      tip.pop_back();
    else
      grow.pop_back();
  }
  const double rest = halfLength - sum(inner) - sum(grow) - sum(tip);
  if (rest <= 0) return UniformMesh(halfLength, kFewestAutoSegments);
  // Segments of d between them, so that elements of one radius share their
  // segment lengths (and the self terms of their equal segments, which
  // assembly.cpp computes once per geometry), the remainder taken up by one
  // segment of d/2 to 3d/2 in the middle of the run.
  const int whole = static_cast<int>(std::floor(rest / d));
  const double remainder = rest - whole * d;
  std::vector<double> run(whole, d);
  if (whole >= 1 && remainder < d / 2)
    run[whole / 2] += remainder;
  else
    run.insert(run.begin() + whole / 2, remainder);
  std::vector<double> lengths = inner;
  lengths.insert(lengths.end(), grow.begin(), grow.end());
  lengths.insert(lengths.end(), run.begin(), run.end());
  lengths.insert(lengths.end(), tip.rbegin(), tip.rend());
  ElementMesh m;
  double x = 0;
  for (double l : lengths) m.halfNodes.push_back(x += l);
  // The tip node: beyond the end of the tube by the part of the last
  // segment that its linear current leaves out (mesh.h).
  const double last = tip.empty() ? lengths.back() : tip.front();
  m.halfNodes.back() = halfLength + kTipEndShift / (1 + last / (kTipEndRadii * radius)) * last;
  return m;
}

}  // namespace moment
