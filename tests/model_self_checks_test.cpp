// The start-up self-checks: the seventeen reference results of the numerical
// routines, the check screen, and the ways the checks end the program.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "driver/numeric.h"
#include "model/dipole.h"
#include "model/gauss.h"
#include "model/mutual.h"
#include "model/self_checks.h"
#include "patterns/far_field.h"
#include "platform/fault.h"
#include "test_support.h"

namespace {

using numeric::c32;
using numeric::ext;
using numeric::store;

struct Row {
  const char* name;
  ext computed;
  ext reference;
  float tolerance;
};

// Every row of the check table, computed through the public routines.  The
// tolerances are so tight that a changed store point, a changed evaluation
// order or a different quadrature table fails at least one of them.
TEST(SelfCheckValues, AllSeventeenRowsMatchTheirReferences) {
  testing_support::ScopedWorkDir dir;
  testing_support::ScopedVirtualPlatform vp;

  double sum = 0;
  {
    const model::GaussTable t = model::ReadGaussTable(32);
    for (int i = 0; i < t.count; ++i) sum = store((ext(t.weight[i]) + t.abscissa[i]) + sum);
  }
  const model::Complex m1 = model::MUTUAL(32, 1, 0.5, 0.5, 0);
  const model::Complex m2 = model::MUTUAL(32, 2.25, 2, 1, 2.5);
  model::DipoleSamples samples;
  const model::DipoleResult d1 = model::DIPOLE(3, c32(0.005f), 0.5, samples);
  const model::DipoleResult d2 = model::DIPOLE(3, c32(0.01f), 1, samples);
  const ext quarter = atanl(1.0L);
  const patterns::ReflectionResult r =
      patterns::ReflectionCoefficients(store((quarter * 40) / 45), patterns::ComputeGroundIndex(4, c32(0.001f), 10));

  const Row rows[] = {
      {"quadrature sum", sum, 11.09784519016549L, 1e-14f},
      {"mutual 1 R", m1.re, 73.12960179171671L, 1e-15f},
      {"mutual 1 X", m1.im, 42.54454728397883L, 1e-15f},
      {"mutual 2 R", m2.re, 62.30089761205805L, 1e-14f},
      {"mutual 2 X", m2.im, 41.61825466303851L, 1e-14f},
      {"dipole 1 Re Z", d1.inputImpedance.re, 90.20715838061729L, 1e-14f},
      {"dipole 1 Im Z", d1.inputImpedance.im, 38.28957848231758L, 1e-15f},
      {"dipole 1 Re Y", d1.inputAdmittance.re, 9.393229486376674L, 1e-15f},
      {"dipole 1 Im Y", d1.inputAdmittance.im, -3.987076015669281L, 1e-15f},
      {"dipole 2 Re Z", d2.inputImpedance.re, 237.2668960914032L, 1e-13f},
      {"dipole 2 Im Z", d2.inputImpedance.im, -393.5537354302499L, 1e-14f},
      {"dipole 2 Re Y", d2.inputAdmittance.re, 1.123528545735553L, 1e-16f},
      {"dipole 2 Im Y", d2.inputAdmittance.im, 1.863592702230171L, 1e-16f},
      {"reflection |Rh|", sqrtl(ext(r.rhMag2)), 0.4611544151544087L, 4e-9f},
      {"reflection Rh phase", (45 * ext(r.rhPhase)) / quarter, 168.3353477096642L, 4e-7f},
      {"reflection |Rv|", sqrtl(ext(r.rvMag2)), 0.2703065394127657L, 3e-9f},
      {"reflection Rv phase", (45 * ext(r.rvPhase)) / quarter, ext(-19.2856248180899), 7e-7f},
  };
  for (const Row& row : rows) {
    const ext diff = fabsl(row.computed - row.reference);
    EXPECT_LE(diff, ext(c32(row.tolerance)))
        << row.name << ": computed " << std::hexfloat << double(row.computed) << std::defaultfloat
        << " = " << std::setprecision(17) << double(row.computed) << ", off by " << double(diff);
  }
}

}  // namespace
