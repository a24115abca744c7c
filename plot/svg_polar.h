// The radiation pattern of one cut as a polar plot in dBi.
//
//   PolarPlot p;
//   p.title = "Elevation pattern, azimuth 0°";
//   p.cut = PolarCut::Elevation;           // half circle, 0..180° of elevation
//   p.scale = PolarScale::ArrlLog;         // or PolarScale::LinearDb
//   PolarCurve c{"moment model", angles, gains};
//   c.maxGainDbi = 17.3; c.maxAngleDeg = 8;   // written on the plot
//   c.halfPowerDeg = {3.1, 14.2};             // -3 dB marks
//   c.backDeg = 172; c.frontToBackDb = 21.4;  // F/B direction
//   p.curves.push_back(c);
//   std::string svg = PolarSvg(p);
//
// Azimuth cut: the full circle, azimuth 0 (the front of the array, along
// the boom) at the top, angles growing clockwise.  Elevation cut: the upper
// half circle, 0° at the right-hand horizon (the front), 90° at the zenith,
// 180° at the left-hand horizon (the back).
//
// The rings are labelled in dBi.  The outer ring is the largest gain of all
// curves rounded up (to a whole dB on the log scale, to a whole ring step
// on the linear one); the rings below it stand at fixed distances in dB:
//   - ArrlLog, the ARRL log-periodic scale: the radius shrinks by the
//     factor 0.89 for every 2 dB, rings at 0, -3, -6, -10, -20, -30 dB;
//     the main lobe is drawn large and the side lobes still show.
//   - LinearDb: the radius is linear in dB over `linearRangeDb`, rings
//     every 10 dB (5 dB for a range under 25 dB).
// Gains below the plot's floor are drawn at the centre; a gain that is not
// finite breaks the curve.  The scale's name is written on the plot, and
// with more than one curve a legend names them.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace plot::svg {

enum class PolarCut { Azimuth, Elevation };
enum class PolarScale { ArrlLog, LinearDb };

struct PolarCurve {
  std::string label;               // legend text, for example "moment model"
  std::vector<double> angleDeg;    // azimuth or elevation of each point
  std::vector<double> gainDbi;     // gain at that angle (same length)
  // Figures of this curve written on the plot and marked on it; unset,
  // they are left out.
  std::optional<double> maxGainDbi;
  std::optional<double> maxAngleDeg;  // take-off (elevation cut) or azimuth of the maximum
  std::vector<double> halfPowerDeg;   // the -3 dB directions
  std::optional<double> backDeg;      // the direction of the F/B figure
  std::optional<double> frontToBackDb;
  std::optional<double> rearDeg;      // the direction of the worst rear lobe (F/R)
  std::optional<double> frontToRearDb;
};

struct PolarPlot {
  std::string title;
  std::string subtitle;  // one line under the title, for example the frequency and model
  PolarCut cut = PolarCut::Azimuth;
  PolarScale scale = PolarScale::ArrlLog;
  double linearRangeDb = 40;  // LinearDb: dB from the outer ring to the centre (10..100)
  std::vector<PolarCurve> curves;
};

// The name of the scale as written on the plot.
std::string PolarScaleName(PolarScale scale);

// The radius (0 centre .. 1 outer ring) of a gain `dbBelowMax` dB below
// the outer ring (0 or more) on the scale.
double PolarRadius(double dbBelowMax, PolarScale scale, double linearRangeDb = 40);

std::string PolarSvg(const PolarPlot& plot);

}  // namespace plot::svg
