// The vector pictures of one analysed array (or of the same array under
// several models): the array from above, the azimuth and elevation
// patterns as polar and rectangular plots, and the base currents.  The
// report page and the SVG plot files both draw them.
//
//   std::vector<LabelledReport> runs = {{"moment model", &moment}, {"emf model", &emf}};
//   std::string svg = ElevationPolarSvg(runs, FigureCuts(runs));
//
// Every gain of a cut comes from the record's own gain function, at the
// directions the figures use (patterns::DirectionAt); the marks on the
// plots (maximum, -3 dB edges, front-to-back and front-to-rear directions)
// are the figures of the report, drawn only on the cut they were found in.
#pragma once

#include <string>
#include <vector>

#include "analysis/array_analysis.h"

namespace pages {

// One analysed array and the name its curves take in the legends.
struct LabelledReport {
  std::string label;
  const analysis::ArrayReport* report = nullptr;
};

// A pattern cut: gains in dBi at angles in degrees.
struct PatternCut {
  std::vector<double> angles, gains;
};

// The elevation cut at azimuthDeg, 0 to 180 degrees of elevation (on over
// the zenith to the back horizon), and the azimuth cut at takeoffDeg,
// -180 to 180 degrees, both in half-degree steps.  Need patternDefined.
PatternCut ElevationCut(const analysis::ArrayReport& r, double azimuthDeg);
PatternCut AzimuthCut(const analysis::ArrayReport& r, double takeoffDeg);

// Where each run's cuts are taken: the elevation cut at one azimuth for
// all, the azimuth cut at each run's own take-off angle.
struct CutAngles {
  double azimuthDeg = 0;
  std::vector<double> takeoffDeg;  // per run
};

// The cuts of the figures: azimuth 0 and each run's take-off angle of
// its azimuth figures (that of the maximum unless another was asked for).
CutAngles FigureCuts(const std::vector<LabelledReport>& runs);

// The array of the first run from above, to scale.
std::string ArrayDrawingSvg(const std::string& name, const analysis::ArrayReport& r);

// The patterns of every run with a gain pattern (the others are left out),
// polar on the ARRL log scale, and rectangular (gain against the angle).
std::string ElevationPolarSvg(const std::vector<LabelledReport>& runs, const CutAngles& cuts);
std::string AzimuthPolarSvg(const std::vector<LabelledReport>& runs, const CutAngles& cuts);
std::string ElevationXySvg(const std::vector<LabelledReport>& runs, const CutAngles& cuts);
std::string AzimuthXySvg(const std::vector<LabelledReport>& runs, const CutAngles& cuts);

// The base currents against the element number: magnitude in percent of
// the driven element's, and phase relative to it.
std::string CurrentMagnitudeSvg(const std::vector<LabelledReport>& runs);
std::string CurrentPhaseSvg(const std::vector<LabelledReport>& runs);

// A subtitle naming the frequency and ground of a run.
std::string FrequencyAndGround(const analysis::ArrayReport& r);

}  // namespace pages
