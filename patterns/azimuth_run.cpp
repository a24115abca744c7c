// Azimuth pattern: the gain on the cone of one take-off angle, from the
// front round one side to the back in 1 degree steps (the other side is its
// mirror image), written to AZIMPATT.DAT as a curve file for the plots.
#include "patterns/azimuth_run.h"

#include <vector>

#include "base/number_text.h"
#include "base/numeric.h"
#include "base/run_constants.h"
#include "platform/files.h"

namespace patterns {

using base::ext;
using base::store;

void AzimuthPatternRun(const PatternInputs& in, double takeOffDeg) {
  AzimuthPatternRun(in, takeOffDeg, FarFieldGains(in));
}

void AzimuthPatternRun(const PatternInputs& in, double takeOffDeg, const GainsFunction& gainsOf) {
  const base::RunConstants& rc = base::Constants();

  platform::OutFile file("AZIMPATT.DAT");
  file.WriteLine(".65,.7,8,5,1,1,2,1,2,1,1,1,1,ON");
  file.WriteLine(base::FillTemplate("Yagi Azimuth Pattern at ###.# deg Take-Off", {takeOffDeg}));
  file.WriteLine(PatternParameterLine(in));
  file.WriteLine("FRONT           Azimuth Angle (degrees)           BACK");
  file.WriteLine("Power Gain (dBi)");
  file.WriteLine("Azimuth (deg)    Gain (dBi)    Zero Line");

  // Entry i (0-based here) belongs to the azimuth i degrees from the front.
  const double theta = store(ext(rc.radPerDeg) * (90 - ext(takeOffDeg)));
  std::vector<Direction> directions;
  for (int i = 0; i < 181; ++i) directions.emplace_back(theta, store(ext(rc.radPerDeg) * (90 + i)));
  std::vector<double> gain = gainsOf(directions);

  double best = -9999, low = 9999;
  for (double g : gain) {
    if (g > best) best = g;
    if (g < low) low = g;
  }
  const double floor = PatternFloor(best, low);
  for (double& g : gain)
    if (g < floor) g = floor;
  std::vector<std::array<double, 3>> rows;
  for (int i = 0; i < 181; ++i) rows.push_back({double(i), gain[i], 0.0});
  WriteDataLines(file, "   ###.#         ####.###         #.#", rows);
  file.Close();
}

}  // namespace patterns
