// The golden pattern files against an independent evaluation of the gain
// model in quad precision (__float128, 113-bit mantissa).  None of the
// program's routines is used: the direction vector, the textbook Fresnel
// coefficients of the lossy ground,
//   Rh = (cos t - sqrt(ec - sin^2 t)) / (cos t + sqrt(ec - sin^2 t)),
//   Rv = (ec cos t - sqrt(ec - sin^2 t)) / (ec cos t + sqrt(ec - sin^2 t)),
// with ec = er - j 60 sigma lambda0 (lambda0 = 300 / f m), and the direct plus
// reflected ray of each field component as the complex sums
// 1 + Rh exp(-j delta) and 1 - Rv exp(-j delta) are all evaluated here with
// the complex functions of libquadmath.  The gain is
//   G = 120 |S|^2 (sin^2 phi |1 + Rh e^-jd|^2 + cos^2 t cos^2 phi |1 - Rv e^-jd|^2) / (Rin |I_fed|^2 / 2)
// with S = sum of J_m (cos(kh u) - cos kh) / (1 - u^2) exp(j k y_m sin t sin phi).
//
// Every gain printed in the files (three decimals) must lie within half a
// unit of its last decimal of the value evaluated here, after the same sweep,
// maximum and 30 dB floor rules as the pattern runs; the header lines and
// the angle columns must be exactly what a plain printf gives.
#include <gtest/gtest.h>
#include <quadmath.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "tests/golden_small_array.h"
#include "tests/test_support.h"

namespace {

using q = __float128;
using qc = __complex128;

const q kPi = 4 * atanq(1);

struct Oracle {
  golden::SmallArray a;
  q k = 2 * kPi / q(a.wavelength);

  // Gain in dBi towards zenith angle theta and spherical azimuth phi.
  q GainDb(q theta, q phi) const {
    const q st = sinq(theta), ct = cosq(theta), sp = sinq(phi), cp = cosq(phi);
    const q u = st * cp;  // cosine to the element axis x
    qc s = 0;
    for (int m = 0; m < a.elementCount; ++m) {
      const q kh = k * q(a.length[m]) / 2;
      const q f = (cosq(kh * u) - cosq(kh)) / (1 - u * u);
      qc j;
      __real__ j = a.patternCurrent[m].re;
      __imag__ j = a.patternCurrent[m].im;
      qc path;
      __real__ path = 0;
      __imag__ path = k * q(a.position[m]) * st * sp;
      s += j * f * cexpq(path);
    }
    qc ec;
    __real__ ec = a.dielectricConstant;
    __imag__ ec = -60 * q(a.conductivity) * (300 / q(a.frequencyMHz));
    const qc root = csqrtq(ec - st * st);
    const qc rh = (ct - root) / (ct + root);
    const qc rv = (ec * ct - root) / (ec * ct + root);
    qc delay;
    __real__ delay = 0;
    __imag__ delay = -2 * k * q(a.height) * ct;
    const q across = cabsq(1 + rh * cexpq(delay));
    const q within = cabsq(1 - rv * cexpq(delay));
    const q fed2 = q(a.fedCurrent.re) * a.fedCurrent.re + q(a.fedCurrent.im) * a.fedCurrent.im;
    const q power = q(a.inputResistance) * fed2 / 2;
    const q s2 = cabsq(s) * cabsq(s);
    const q g = 120 * s2 * (sp * sp * across * across + ct * ct * cp * cp * within * within) / power;
    return 10 * log10q(g);
  }
};

q Rad(q degrees) { return degrees * kPi / 180; }

std::vector<std::string> FileLines(const char* name) {
  const std::string bytes =
      testing_support::ScopedWorkDir::Read(std::string(ARR_SOURCE_DIR) + "/tests/golden/" + name);
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t p; (p = bytes.find("\r\n", start)) != std::string::npos; start = p + 2)
    lines.push_back(bytes.substr(start, p - start));
  EXPECT_EQ(start, bytes.size()) << name << ": every line ends with CR LF";
  return lines;
}

std::string Printf(const char* format, double a, double b = 0, double c = 0, double d = 0) {
  char buf[160];
  std::snprintf(buf, sizeof buf, format, a, b, c, d);
  return buf;
}

std::string ParameterLine(const golden::SmallArray& a) {
  return Printf("F=%8.3f Mhz   S=%10.4f mhos/m   EPSR=%6.2f   H=%7.2f m", a.frequencyMHz, a.conductivity,
                a.dielectricConstant, a.height);
}

// The gains of one file: data lines 7 to 187, the angle column text and the gain.
struct DataLine {
  std::string angle;
  double gain;
  std::string zero;
};

std::vector<DataLine> DataLines(const std::vector<std::string>& lines, std::size_t gainColumn) {
  std::vector<DataLine> out;
  for (std::size_t i = 6; i < lines.size(); ++i)
    out.push_back({lines[i].substr(0, gainColumn), std::stod(lines[i].substr(gainColumn, 8)),
                   lines[i].substr(gainColumn + 8)});
  return out;
}

// Printed with three decimals: within half a unit of the last decimal, with
// room for the rounding of the program's own 64-bit values.
constexpr double kPrinted = 0.0005 + 1e-9;

TEST(GoldenPatternFiles, ElevationCutAgreesWithTheQuadPrecisionModel) {
  const Oracle o;
  const std::vector<std::string> lines = FileLines("ELEVPATT.DAT");
  ASSERT_EQ(lines.size(), 187u);
  EXPECT_EQ(lines[0], ".65,.7,11,5,1,1,2,1,2,1,1,1,1,ON");
  EXPECT_EQ(lines[1], Printf("Yagi Elevation Pattern at %5.1f deg Azimuth", o.a.elevationAzimuthDeg));
  EXPECT_EQ(lines[2], ParameterLine(o.a));

  // Zenith angles 0..90 degrees in the front and the back half of the cut.
  const q front = Rad(q(o.a.elevationAzimuthDeg) + 90), back = front + kPi;
  std::vector<q> gf(91), gb(91);
  for (int z = 0; z <= 90; ++z) {
    gf[z] = o.GainDb(Rad(z), front);
    gb[z] = o.GainDb(Rad(z), back);
  }
  // The strongest direction of the front half and the floor 30 dB below it
  // (or the weakest front gain, when the front half spans less).
  int bestTakeOff = 0;
  q best = -1e9, low = 1e9;
  for (int z = 0; z <= 90; ++z) {
    if (gf[z] > best || (gf[z] == best && 90 - z > bestTakeOff)) best = gf[z], bestTakeOff = 90 - z;
    if (gf[z] < low) low = gf[z];
  }
  EXPECT_EQ(bestTakeOff, 20);
  const q floor = low > best - 30 ? low : best - 30;

  const std::vector<DataLine> data = DataLines(lines, 18);
  ASSERT_EQ(data.size(), 181u);
  for (int t = 0; t <= 180; ++t) {
    q g = t <= 90 ? gf[90 - t] : gb[t - 90];
    if (g < floor) g = floor;
    EXPECT_EQ(data[t].angle, Printf("   %6.2f         ", t)) << "take-off " << t;
    EXPECT_NEAR(data[t].gain, double(g), kPrinted) << "take-off " << t;
    EXPECT_EQ(data[t].zero, "         0.0") << "take-off " << t;
  }
}

TEST(GoldenPatternFiles, AzimuthConeAgreesWithTheQuadPrecisionModel) {
  const Oracle o;
  const std::vector<std::string> lines = FileLines("AZIMPATT.DAT");
  ASSERT_EQ(lines.size(), 187u);
  EXPECT_EQ(lines[0], ".65,.7,8,5,1,1,2,1,2,1,1,1,1,ON");
  EXPECT_EQ(lines[1], Printf("Yagi Azimuth Pattern at %5.1f deg Take-Off", o.a.azimuthTakeOffDeg));
  EXPECT_EQ(lines[2], ParameterLine(o.a));

  const q theta = Rad(90 - q(o.a.azimuthTakeOffDeg));
  std::vector<q> g(181);
  q best = -1e9, low = 1e9;
  for (int az = 0; az <= 180; ++az) {
    g[az] = o.GainDb(theta, Rad(90 + az));
    if (g[az] > best) best = g[az];
    if (g[az] < low) low = g[az];
  }
  const q floor = low > best - 30 ? low : best - 30;

  const std::vector<DataLine> data = DataLines(lines, 17);
  ASSERT_EQ(data.size(), 181u);
  for (int az = 0; az <= 180; ++az) {
    const q clipped = g[az] < floor ? floor : g[az];
    EXPECT_EQ(data[az].angle, Printf("   %5.1f         ", az)) << "azimuth " << az;
    EXPECT_NEAR(data[az].gain, double(clipped), kPrinted) << "azimuth " << az;
    EXPECT_EQ(data[az].zero, "         0.0") << "azimuth " << az;
  }
}

}  // namespace
