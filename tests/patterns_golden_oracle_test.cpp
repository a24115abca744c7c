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

// The 30 dB floor of a sweep: 30 dB below its strongest gain, or its
// weakest gain when the sweep spans less.
q Floor(const std::vector<q>& g) {
  q best = g[0], low = g[0];
  for (q v : g) {
    if (v > best) best = v;
    if (v < low) low = v;
  }
  return low > best - 30 ? low : best - 30;
}

// Printed with three decimals: within half a unit of the last decimal, with
// room for the rounding of the program's own 64-bit values.
constexpr double kPrinted = 0.0005 + 1e-9;

// One golden file: its first three header lines, then for each of the 181
// data lines the angle column as printf writes it, the gain within kPrinted
// of the expected (already floored) value, and the zero line.
void ExpectGoldenFile(const char* name, const std::string& plotSpec, const std::string& title,
                      const char* angleFormat, const std::vector<q>& expected) {
  const golden::SmallArray a;
  const std::vector<std::string> lines = FileLines(name);
  ASSERT_EQ(lines.size(), 187u) << name;
  EXPECT_EQ(lines[0], plotSpec);
  EXPECT_EQ(lines[1], title);
  EXPECT_EQ(lines[2], Printf("F=%8.3f Mhz   S=%10.4f mhos/m   EPSR=%6.2f   H=%7.2f m", a.frequencyMHz,
                             a.conductivity, a.dielectricConstant, a.height));
  ASSERT_EQ(expected.size(), 181u);
  for (int i = 0; i < 181; ++i) {
    const std::string angle = Printf(angleFormat, i);
    const std::string& line = lines[6 + std::size_t(i)];
    ASSERT_GE(line.size(), angle.size() + 8) << name << " " << i;
    EXPECT_EQ(line.substr(0, angle.size()), angle) << name << " " << i;
    EXPECT_NEAR(std::stod(line.substr(angle.size(), 8)), double(expected[std::size_t(i)]), kPrinted)
        << name << " " << i;
    EXPECT_EQ(line.substr(angle.size() + 8), "         0.0") << name << " " << i;
  }
}

TEST(GoldenPatternFiles, ElevationCutAgreesWithTheQuadPrecisionModel) {
  const Oracle o;
  // Zenith angles 0..90 degrees in the front and the back half of the cut.
  const q front = Rad(q(o.a.elevationAzimuthDeg) + 90), back = front + kPi;
  std::vector<q> gf(91), gb(91);
  for (int z = 0; z <= 90; ++z) {
    gf[std::size_t(z)] = o.GainDb(Rad(z), front);
    gb[std::size_t(z)] = o.GainDb(Rad(z), back);
  }
  // The strongest front direction, as a take-off angle, and the floor of the
  // front half, which holds for the back half too.
  std::size_t strongest = 0;
  for (std::size_t z = 0; z <= 90; ++z)
    if (gf[z] > gf[strongest]) strongest = z;
  EXPECT_EQ(90 - int(strongest), 20);
  const q floor = Floor(gf);

  std::vector<q> expected;
  for (int t = 0; t <= 180; ++t) {
    const q g = t <= 90 ? gf[std::size_t(90 - t)] : gb[std::size_t(t - 90)];
    expected.push_back(g < floor ? floor : g);
  }
  ExpectGoldenFile("ELEVPATT.DAT", ".65,.7,11,5,1,1,2,1,2,1,1,1,1,ON",
                   Printf("Yagi Elevation Pattern at %5.1f deg Azimuth", o.a.elevationAzimuthDeg),
                   "   %6.2f         ", expected);
}

TEST(GoldenPatternFiles, AzimuthConeAgreesWithTheQuadPrecisionModel) {
  const Oracle o;
  const q theta = Rad(90 - q(o.a.azimuthTakeOffDeg));
  std::vector<q> g;
  for (int az = 0; az <= 180; ++az) g.push_back(o.GainDb(theta, Rad(90 + az)));
  const q floor = Floor(g);
  for (q& v : g)
    if (v < floor) v = floor;
  ExpectGoldenFile("AZIMPATT.DAT", ".65,.7,8,5,1,1,2,1,2,1,1,1,1,ON",
                   Printf("Yagi Azimuth Pattern at %5.1f deg Take-Off", o.a.azimuthTakeOffDeg),
                   "   %5.1f         ", g);
}

}  // namespace
