#include "pages/goals_text.h"

#include <cmath>
#include <vector>

#include "base/result_text.h"

namespace pages {

std::string GoalsText(const optimise::Goals& g) {
  std::vector<std::string> parts;
  if (g.maxSwr) parts.push_back("SWR at most " + base::ShortestNumber(*g.maxSwr));
  if (g.minFbDb) parts.push_back("F/B at least " + base::ShortestNumber(*g.minFbDb) + " dB");
  if (g.minFrDb) parts.push_back("F/R at least " + base::ShortestNumber(*g.minFrDb) + " dB");
  std::string o;
  for (size_t i = 0; i < parts.size(); ++i) o += (i ? ", " : "") + parts[i];
  if (o.empty()) o = "none";
  return o;
}

std::string MissText(const optimise::Goals& goals, const optimise::Score& s) {
  const optimise::Shortfall f = optimise::ShortfallOf(goals, s);
  std::vector<std::string> parts;
  if (f.swr > 0)
    parts.push_back(std::isfinite(s.worstSwr) ? "SWR " + base::Fixed(s.worstSwr, 2) + " above " + base::ShortestNumber(*goals.maxSwr) +
                                                    " by " + base::Fixed(f.swr, 2)
                                              : "SWR infinite (no input power)");
  if (f.fbDb > 0)
    parts.push_back("F/B " + base::Fixed(s.worstFbDb, 2) + " dB below " + base::ShortestNumber(*goals.minFbDb) + " dB by " +
                    base::Fixed(f.fbDb, 2) + " dB");
  if (f.frDb > 0)
    parts.push_back("F/R " + base::Fixed(s.worstFrDb, 2) + " dB below " + base::ShortestNumber(*goals.minFrDb) + " dB by " +
                    base::Fixed(f.frDb, 2) + " dB");
  if (!s.analysed) parts.push_back("the array was not analysed");
  std::string o;
  for (size_t i = 0; i < parts.size(); ++i) o += (i ? "; " : "") + parts[i];
  return o;
}

}  // namespace pages
