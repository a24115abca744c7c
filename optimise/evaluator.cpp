#include "optimise/evaluator.h"

namespace optimise {

namespace {

constexpr const char* kSearch = "the optimiser";

}  // namespace

std::vector<double> Positions(const Geometry& g) { return base::Positions(g.elements); }

std::vector<double> Lengths(const Geometry& g) { return base::Lengths(g.elements, kSearch); }

std::vector<double> DiametersCm(const Geometry& g) { return base::DiametersCm(g.elements, kSearch); }

Geometry GeometryOf(const std::vector<double>& positionM, const std::vector<double>& lengthM,
                    const std::vector<double>& diameterCm) {
  return Geometry{base::StraightElements(positionM, lengthM, diameterCm)};
}

base::Section& Tube(Geometry& g, std::size_t i) {
  return base::OneSection(g.elements[i], static_cast<int>(i), kSearch);
}

const base::Section& Tube(const Geometry& g, std::size_t i) {
  return base::OneSection(g.elements[i], static_cast<int>(i), kSearch);
}

}  // namespace optimise
