#include "optimise/pareto_front.h"

#include <algorithm>
#include <cmath>

#include "optimise/number_format.h"

namespace optimise {

namespace {

// The three figures of the front, each to be maximised.
struct Point {
  double gain, fb, swr;
};

Point Of(const Candidate& c) {
  double swr = std::isfinite(c.score.worstSwr) ? c.score.worstSwr : 1e300;
  return {c.score.objective, c.score.worstFbDb, -swr};
}

bool Dominates(const Point& a, const Point& b) {
  bool noWorse = a.gain >= b.gain && a.fb >= b.fb && a.swr >= b.swr;
  bool better = a.gain > b.gain || a.fb > b.fb || a.swr > b.swr;
  return noWorse && better;
}

bool Same(const Point& a, const Point& b) { return a.gain == b.gain && a.fb == b.fb && a.swr == b.swr; }

}  // namespace

void AddToFront(std::vector<Candidate>& front, const Candidate& c) {
  if (!c.score.analysed) return;
  Point p = Of(c);
  for (const Candidate& m : front) {
    Point q = Of(m);
    if (Dominates(q, p) || Same(q, p)) return;
  }
  std::erase_if(front, [&](const Candidate& m) { return Dominates(p, Of(m)); });
  front.push_back(c);
}

std::string ParetoCsv(const std::vector<Candidate>& front) {
  size_t most = 0;
  for (const Candidate& c : front) most = std::max(most, c.geometry.elements.size());
  std::string out = "objective_dbi,worst_fb_db,worst_swr,worst_fr_db,miss,feasible,elements,shard,evaluation";
  for (const char* what : {"position_%_m", "length_%_m", "diameter_%_cm"}) {
    for (size_t i = 1; i <= most; ++i) {
      std::string name = what;
      name.replace(name.find('%'), 1, std::to_string(i));
      out += "," + name;
    }
  }
  out += "\r\n";
  std::vector<const Candidate*> sorted;
  for (const Candidate& c : front) sorted.push_back(&c);
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const Candidate* a, const Candidate* b) { return a->score.objective > b->score.objective; });
  for (const Candidate* c : sorted) {
    const Score& s = c->score;
    out += ShortestText(s.objective) + "," + ShortestText(s.worstFbDb) + "," + ShortestText(s.worstSwr) + "," +
           ShortestText(s.worstFrDb) + "," + ShortestText(s.miss) + "," + (s.Feasible() ? "yes" : "no") + "," +
           std::to_string(c->geometry.elements.size()) + "," + std::to_string(c->shard) + "," +
           std::to_string(c->evaluation);
    for (const std::vector<double>& values : {Positions(c->geometry), Lengths(c->geometry), DiametersCm(c->geometry)}) {
      for (size_t i = 0; i < most; ++i) out += "," + (i < values.size() ? ShortestText(values[i]) : "");
    }
    out += "\r\n";
  }
  return out;
}

}  // namespace optimise
