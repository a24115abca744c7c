#include "pages/goals_text.h"

#include <cmath>
#include <vector>

#include "base/result_text.h"

namespace cli {

std::string GoalsText(const optimise::Goals& g) {
  std::vector<std::string> parts;
  if (g.maxSwr) parts.push_back("SWR at most " + ShortestNumber(*g.maxSwr));
  if (g.minFbDb) parts.push_back("F/B at least " + ShortestNumber(*g.minFbDb) + " dB");
  if (g.minFrDb) parts.push_back("F/R at least " + ShortestNumber(*g.minFrDb) + " dB");
  std::string o;
  for (size_t i = 0; i < parts.size(); ++i) o += (i ? ", " : "") + parts[i];
  if (o.empty()) o = "none";
  return o;
}

std::string MissText(const optimise::Goals& goals, const optimise::Score& s) {
  const optimise::Shortfall f = optimise::ShortfallOf(goals, s);
  std::vector<std::string> parts;
  if (f.swr > 0)
    parts.push_back(std::isfinite(s.worstSwr) ? "SWR " + Fixed(s.worstSwr, 2) + " above " + ShortestNumber(*goals.maxSwr) +
                                                    " by " + Fixed(f.swr, 2)
                                              : "SWR infinite (no input power)");
  if (f.fbDb > 0)
    parts.push_back("F/B " + Fixed(s.worstFbDb, 2) + " dB below " + ShortestNumber(*goals.minFbDb) + " dB by " +
                    Fixed(f.fbDb, 2) + " dB");
  if (f.frDb > 0)
    parts.push_back("F/R " + Fixed(s.worstFrDb, 2) + " dB below " + ShortestNumber(*goals.minFrDb) + " dB by " +
                    Fixed(f.frDb, 2) + " dB");
  if (!s.analysed) parts.push_back("the array was not analysed");
  std::string o;
  for (size_t i = 0; i < parts.size(); ++i) o += (i ? "; " : "") + parts[i];
  return o;
}

}  // namespace cli
