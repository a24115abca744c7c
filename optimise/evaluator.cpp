#include "optimise/evaluator.h"

namespace optimise {

namespace {

constexpr const char* kSearch = "the optimiser";

}  // namespace

std::vector<double> Positions(const Geometry& g) {
  std::vector<double> v;
  v.reserve(g.elements.size());
  for (const base::Element& e : g.elements) v.push_back(e.positionM);
  return v;
}

std::vector<double> Lengths(const Geometry& g) {
  std::vector<double> v;
  v.reserve(g.elements.size());
  for (std::size_t i = 0; i < g.elements.size(); ++i) v.push_back(Tube(g, i).lengthM);
  return v;
}

std::vector<double> DiametersCm(const Geometry& g) {
  std::vector<double> v;
  v.reserve(g.elements.size());
  for (std::size_t i = 0; i < g.elements.size(); ++i) v.push_back(Tube(g, i).diameterCm);
  return v;
}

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
