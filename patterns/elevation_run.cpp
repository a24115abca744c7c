// Elevation pattern: the gain in the vertical plane through one azimuth,
// from the front horizon over the zenith to the back horizon in 1 degree
// steps, written to ELEVPATT.DAT as a curve file for the plots.
#include "patterns/elevation_run.h"

#include <array>
#include <string>

#include "driver/number_text.h"
#include "driver/numeric.h"
#include "driver/run_context.h"
#include "platform/files.h"

namespace patterns {

using numeric::ext;
using numeric::store;

std::string PatternParameterLine(const PatternInputs& in) {
  return numtext::FillTemplate("F=####.### Mhz   S=#####.#### mhos/m   EPSR=###.##   H=####.## m",
                               {in.frequencyMHz, in.conductivity, in.dielectricConstant, in.height});
}

double ElevationPatternRun(const PatternInputs& in, double azimuthDeg) {
  return ElevationPatternRun(in, azimuthDeg,
                             [&in](double theta, double phi) { return FarFieldGain(in, theta, phi); });
}

double ElevationPatternRun(const PatternInputs& in, double azimuthDeg, const GainFunction& gainAt) {
  const auto& k = run::Constants();
  const char* const dataLine = "   ###.##         ####.###         #.#";

  platform::OutFile file("ELEVPATT.DAT");
  file.WriteLine(".65,.7,11,5,1,1,2,1,2,1,1,1,1,ON");
  file.WriteLine(numtext::FillTemplate("Yagi Elevation Pattern at ###.# deg Azimuth", {azimuthDeg}));
  file.WriteLine(PatternParameterLine(in));
  file.WriteLine("FRONT HORIZON (0 deg)      Take-Off (deg)      BACK HORIZON (180 deg)");
  file.WriteLine("Power Gain (dBi)");
  file.WriteLine("Take-Off (deg)    Gain (dBi)    Zero Line");

  // Entry i (0-based here) belongs to the zenith angle i degrees.
  std::array<double, 91> gain{};
  const double phiFront = store(static_cast<ext>(k.radPerDeg) * azimuthDeg + k.halfPi);
  const double phiBack =
      store((static_cast<ext>(k.radPerDeg) * azimuthDeg + k.halfPi) + static_cast<ext>(2) * k.halfPi);
  auto theta = [&k](int i) { return store(static_cast<ext>(k.radPerDeg) * i); };

  // Front half.  Its maximum and minimum set the floor of the whole pattern;
  // the strict tests keep the first of equal maxima (the higher take-off).
  for (int i = 0; i < 91; ++i) gain[i] = gainAt(theta(i), phiFront);
  double best = -9999, low = 9999, result = 10;
  for (int i = 0; i < 91; ++i) {
    if (gain[i] > best) {
      best = gain[i];
      result = 90 - i;
    }
    if (gain[i] < low) low = gain[i];
  }
  // At most 30 dB of pattern below the maximum are shown.
  const double cut = store(static_cast<ext>(best) - 30);
  const double floor = low > cut ? low : cut;
  for (double& g : gain)
    if (g < floor) g = floor;
  for (int t = 0; t <= 90; ++t) file.WriteLine(numtext::FillTemplate(dataLine, {double(t), gain[90 - t], 0.0}));

  // Back half, over the opposite azimuth; a back lobe above every front
  // gain moves the maximum beyond 90 degrees.  The zenith entry repeats the
  // front half's and is not written again.
  for (int i = 0; i < 91; ++i) gain[i] = gainAt(theta(i), phiBack);
  for (int i = 0; i < 91; ++i) {
    if (gain[i] > best) {
      best = gain[i];
      result = 90 + i;
    }
  }
  for (double& g : gain)
    if (g < floor) g = floor;
  for (int i = 1; i < 91; ++i) file.WriteLine(numtext::FillTemplate(dataLine, {double(90 + i), gain[i], 0.0}));

  file.Close();
  return result;
}

}  // namespace patterns
