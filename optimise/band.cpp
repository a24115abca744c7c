#include "optimise/band.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "optimise/number_format.h"
#include "optimise/setup_error.h"

namespace optimise {

namespace {

double RoundToHz(double mhz) { return std::round(mhz * 1e6) / 1e6; }

double CentreOf(const Band& band) { return RoundToHz((band.f1MHz + band.f2MHz) / 2); }

}  // namespace

Band ParseBand(std::string_view text) {
  const std::string form = "the band '" + std::string(text) + "'";
  size_t a = text.find(':');
  size_t b = a == std::string_view::npos ? a : text.find(':', a + 1);
  if (b == std::string_view::npos || text.find(':', b + 1) != std::string_view::npos)
    throw SetupError(form + " is not of the form F1:F2:N (MHz, MHz, number of frequencies)");
  auto f1 = ParseNumber(text.substr(0, a));
  auto f2 = ParseNumber(text.substr(a + 1, b - a - 1));
  auto n = ParseNumber(text.substr(b + 1));
  if (!f1 || !f2 || !n) throw SetupError(form + " is not of the form F1:F2:N (MHz, MHz, number of frequencies)");
  if (*n != std::floor(*n) || *n < 1 || *n > 201) throw SetupError(form + " must have 1 to 201 frequencies");
  // From 1 Hz: every frequency is rounded to 1 Hz.
  if (!std::isfinite(*f1) || !std::isfinite(*f2) || *f1 < 1e-6 || *f2 < 1e-6 || *f2 > 1e6)
    throw SetupError(form + " must lie from 1 Hz (0.000001 MHz) to 1e6 MHz");
  Band band{*f1, *f2, static_cast<int>(*n)};
  if (band.points >= 2 && !(*f2 > *f1)) throw SetupError(form + " does not increase: F2 must be above F1");
  if (band.points == 1 && *f2 != *f1) throw SetupError(form + " has one frequency: F1 and F2 must be equal");
  return band;
}

Band DefaultBand(double frequencyMHz) { return Band{frequencyMHz * 0.99, frequencyMHz * 1.01, 5}; }

std::vector<double> BandFrequencies(const Band& band) {
  std::vector<double> f;
  for (int i = 0; i < band.points; ++i) {
    double t = band.points == 1 ? 0.0 : static_cast<double>(i) / (band.points - 1);
    f.push_back(RoundToHz(band.f1MHz + (band.f2MHz - band.f1MHz) * t));
  }
  return f;
}

std::vector<double> AnalysedFrequencies(const Band& band, Objective objective) {
  std::vector<double> f = BandFrequencies(band);
  double centre = CentreOf(band);
  if (objective == Objective::CentreGain && std::find(f.begin(), f.end(), centre) == f.end()) {
    f.insert(std::upper_bound(f.begin(), f.end(), centre), centre);
  }
  return f;
}

int CentreIndex(const std::vector<double>& analysed, const Band& band) {
  double centre = CentreOf(band);
  int best = 0;
  for (int i = 1; i < static_cast<int>(analysed.size()); ++i)
    if (std::fabs(analysed[i] - centre) < std::fabs(analysed[best] - centre)) best = i;
  return best;
}

}  // namespace optimise
