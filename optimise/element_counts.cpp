#include "optimise/element_counts.h"

#include <cmath>
#include <string>

#include "optimise/number_format.h"
#include "optimise/setup_error.h"

namespace optimise {

namespace {

int Count(std::string_view word, std::string_view text) {
  auto v = ParseNumber(word);
  if (!v || !(*v >= 2 && *v <= 90) || *v != std::floor(*v))
    throw SetupError("the element count \"" + std::string(text) + "\" must be N or A:B, each from 2 to 90");
  return static_cast<int>(*v);
}

}  // namespace

ElementCounts ParseElementCounts(std::string_view text) {
  size_t colon = text.find(':');
  if (colon == std::string_view::npos) {
    int n = Count(text, text);
    return {n, n};
  }
  ElementCounts c{Count(text.substr(0, colon), text), Count(text.substr(colon + 1), text)};
  if (c.min > c.max) throw SetupError("the element count range \"" + std::string(text) + "\" does not increase");
  return c;
}

Geometry ResizeArray(const Geometry& start, int n, bool keepBoom) {
  Geometry g = start;
  int have = static_cast<int>(g.position.size());
  if (n < have) {
    g.position.resize(static_cast<size_t>(n));
    g.length.resize(static_cast<size_t>(n));
    g.diameterCm.resize(static_cast<size_t>(n));
  }
  while (static_cast<int>(g.position.size()) < n) {
    size_t last = g.position.size() - 1;
    double spacing = g.position[last] - g.position[last - 1];
    g.position.push_back(g.position[last] + spacing);
    g.length.push_back(last == 1 ? g.length[last] * 0.95 : g.length[last]);
    g.diameterCm.push_back(g.diameterCm[last]);
  }
  if (keepBoom && n != have && have >= 2) {
    double boom = start.position.back() - start.position.front();
    double now = g.position.back() - g.position.front();
    for (double& p : g.position) p = g.position.front() + (p - g.position.front()) * (boom / now);
  }
  return g;
}

}  // namespace optimise
