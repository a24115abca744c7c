// The band of a search: "F1:F2:N", or by default 5 points over the array's
// frequency +-1 %; and the frequencies at which every candidate is analysed.
#pragma once

#include <string_view>
#include <vector>

#include "optimise/setup.h"

namespace optimise {

// SetupError for a form other than F1:F2:N, frequencies not above 0, a band
// that does not increase (F2 <= F1 with N >= 2, F2 != F1 with N = 1), or N
// outside 1 to 201.
Band ParseBand(std::string_view text);

Band DefaultBand(double frequencyMHz);

// The N band frequencies, each rounded to 1 Hz.
std::vector<double> BandFrequencies(const Band& band);

// The frequencies analysed for every candidate: the band, and for the
// centre-gain objective the centre of the band when no band point is there.
std::vector<double> AnalysedFrequencies(const Band& band, Objective objective);

// Index of the centre frequency of the band in the analysed frequencies.
int CentreIndex(const std::vector<double>& analysed, const Band& band);

}  // namespace optimise
