#include "analysis/model_height.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "base/numeric.h"
#include "base/result_text.h"

namespace analysis {

namespace {

constexpr const char* kHeightItem = "height";

// A limit for a message: three significant digits, rounded up, so that the
// value shown is itself within the limit.
std::string LimitText(double v) {
  if (!(v > 0) || !std::isfinite(v)) return base::ShortestNumber(v);
  const double unit = std::pow(10.0, std::floor(std::log10(v)) - 2);
  char text[32];
  std::snprintf(text, sizeof text, "%.3g", std::ceil(v / unit - 1e-9) * unit);
  return base::ShortestNumber(std::strtod(text, nullptr));
}

}  // namespace

base::ArraySpec WithFileHeight(const base::ArraySpec& spec) {
  auto corrected = std::find_if(spec.corrections.begin(), spec.corrections.end(),
                                [](const base::Correction& c) { return c.item == kHeightItem; });
  // A height set since the reading is the height to use.
  if (corrected == spec.corrections.end() || spec.height != corrected->usedValue) return spec;
  base::ArraySpec s = spec;
  s.height = corrected->fileValue;
  s.corrections.erase(s.corrections.begin() + (corrected - spec.corrections.begin()));
  // A height whose electrical height leaves the range of the numbers is
  // refused before any analysis (BeyondModelRange); it is not derived here.
  if (std::fabs(s.height) <= 1e300) s.electricalHeight = base::store(base::ext(s.height) * s.wavenumber);
  return s;
}

bool OverGround(const base::ArraySpec& spec) { return !(spec.conductivity == 0 && spec.dielectricConstant == 1); }

double LowestMomentHeight(const base::ArraySpec& spec) { return kLowestMomentHeightWavelengths * spec.wavelength; }

std::string MomentHeightProblem(const base::ArraySpec& spec) {
  if (!OverGround(spec)) return {};
  const base::ArraySpec s = WithFileHeight(spec);
  const double lowest = LowestMomentHeight(s);
  if (s.height >= lowest) return {};
  const std::string limit = base::ShortestNumber(kLowestMomentHeightWavelengths) + " wavelengths (" +
                            LimitText(lowest) + " m at " + base::ShortestNumber(s.frequencyMHz) + " MHz)";
  if (!(s.height > 0))
    return "the height " + base::ShortestNumber(s.height) +
           " m is at or below the ground; over ground the moment model takes heights from " + limit;
  return "the height " + base::ShortestNumber(s.height) + " m is below the lowest the moment model takes over ground, " +
         limit;
}

}  // namespace analysis
