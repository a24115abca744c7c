// Elevation pattern: the gain in the vertical plane through one azimuth,
// from the front horizon over the zenith to the back horizon in 1 degree
// steps, written to ELEVPATT.DAT as a curve file for the plots.
#include "patterns/elevation_run.h"

#include <vector>

#include "base/number_text.h"
#include "base/numeric.h"
#include "base/run_constants.h"
#include "platform/files.h"

namespace patterns {

using base::ext;
using base::store;

double ElevationPatternRun(const PatternInputs& in, double azimuthDeg) {
  return ElevationPatternRun(in, azimuthDeg, FarFieldGains(in));
}

double ElevationPatternRun(const PatternInputs& in, double azimuthDeg, const GainsFunction& gainsOf) {
  const base::RunConstants& rc = base::Constants();
  const char* const dataLine = "   ###.##         ####.###         #.#";

  platform::OutFile file("ELEVPATT.DAT");
  file.WriteLine(".65,.7,11,5,1,1,2,1,2,1,1,1,1,ON");
  file.WriteLine(base::FillTemplate("Yagi Elevation Pattern at ###.# deg Azimuth", {azimuthDeg}));
  file.WriteLine(PatternParameterLine(in));
  file.WriteLine("FRONT HORIZON (0 deg)      Take-Off (deg)      BACK HORIZON (180 deg)");
  file.WriteLine("Power Gain (dBi)");
  file.WriteLine("Take-Off (deg)    Gain (dBi)    Zero Line");

  // Entry i (0-based here) belongs to the zenith angle i degrees.
  std::vector<double> gain;
  const double phiFront = store(ext(rc.radPerDeg) * azimuthDeg + rc.halfPi);
  const double phiBack =
      store((ext(rc.radPerDeg) * azimuthDeg + rc.halfPi) + ext(2) * rc.halfPi);
  auto half = [&rc](double phi) {
    std::vector<Direction> d;
    for (int i = 0; i < 91; ++i) d.emplace_back(store(ext(rc.radPerDeg) * i), phi);
    return d;
  };

  // Front half.  Its maximum and minimum set the floor of the whole pattern;
  // the strict tests keep the first of equal maxima (the higher take-off).
  gain = gainsOf(half(phiFront));
  double best = -9999, low = 9999, result = 10;
  for (int i = 0; i < 91; ++i) {
    if (gain[i] > best) {
      best = gain[i];
      result = 90 - i;
    }
    if (gain[i] < low) low = gain[i];
  }
  const double floor = PatternFloor(best, low);
  for (double& g : gain)
    if (g < floor) g = floor;
  std::vector<std::array<double, 3>> rows;
  for (int t = 0; t <= 90; ++t) rows.push_back({double(t), gain[90 - t], 0.0});
  WriteDataLines(file, dataLine, rows);

  // Back half, over the opposite azimuth; a back lobe above every front
  // gain moves the maximum beyond 90 degrees.  The zenith entry repeats the
  // front half's and is not written again.
  gain = gainsOf(half(phiBack));
  for (int i = 0; i < 91; ++i) {
    if (gain[i] > best) {
      best = gain[i];
      result = 90 + i;
    }
  }
  for (double& g : gain)
    if (g < floor) g = floor;
  rows.clear();
  for (int i = 1; i < 91; ++i) rows.push_back({double(90 + i), gain[i], 0.0});
  WriteDataLines(file, dataLine, rows);

  file.Close();
  return result;
}

}  // namespace patterns
