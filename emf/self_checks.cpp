// Start-up self-checks: the quadrature table, MUTUAL, DIPOLE and the
// reflection coefficients against stored reference results.  The tolerances
// are so tight that, for most quantities, only the double nearest to the
// reference passes: they guard every store point of the model.
#include "emf/self_checks.h"

#include <cmath>
#include <memory>

#include "base/numeric.h"
#include "base/run_constants.h"
#include "emf/dipole.h"
#include "emf/gauss.h"
#include "emf/ground.h"
#include "emf/mutual.h"

namespace emf {

using base::c32;
using base::ext;
using base::store;

namespace {

// A reference value, with its sign, and its 32-bit tolerance: a computed
// value passes when |computed - value| is not above the tolerance.
struct Reference {
  ext value;
  float tolerance;
};

bool Within(ext difference, const Reference& ref) { return !(difference > ext(c32(ref.tolerance))); }

const Reference kQuadratureSum{11.09784519016549L, 1e-14f};
const Reference kMutual1[2] = {{73.12960179171671L, 1e-15f}, {42.54454728397883L, 1e-15f}};
const Reference kMutual2[2] = {{62.30089761205805L, 1e-14f}, {41.61825466303851L, 1e-14f}};
const Reference kDipole1[4] = {{90.20715838061729L, 1e-14f},
                               {38.28957848231758L, 1e-15f},
                               {9.393229486376674L, 1e-15f},
                               {-3.987076015669281L, 1e-15f}};
const Reference kDipole2[4] = {{237.2668960914032L, 1e-13f},
                               {-393.5537354302499L, 1e-14f},
                               {1.123528545735553L, 1e-16f},
                               {1.863592702230171L, 1e-16f}};
const Reference kReflection[4] = {{0.4611544151544087L, 4e-9f},
                                  {168.3353477096642L, 4e-7f},
                                  {0.2703065394127657L, 3e-9f},
                                  {ext(-19.2856248180899), 7e-7f}};  // held as a double

SelfCheckRow Row(const char* check, const char* quantity, ext computed, const Reference& ref) {
  SelfCheckRow r;
  r.check = check;
  r.quantity = quantity;
  r.computed = computed;
  r.reference = ref.value;
  r.difference = std::fabs(computed - ref.value);
  r.tolerance = ref.tolerance;
  r.passed = Within(r.difference, ref);
  return r;
}

bool AllPassed(const std::vector<SelfCheckRow>& rows) {
  for (const SelfCheckRow& r : rows)
    if (!r.passed) return false;
  return true;
}

// The sum of all nodes and weights of the table, in file order.
SelfCheckRow QuadratureRow(const GaussTable& table) {
  double sum = 0;
  for (int i = 0; i < table.count; ++i) sum = store((ext(table.weight[i]) + table.abscissa[i]) + sum);
  return Row("Quadrature", "sum", sum, kQuadratureSum);
}

std::vector<SelfCheckRow> MutualRows(const char* check, double wavelength, double l1, double l2, double d,
                                     const Reference (&ref)[2], Progress& progress) {
  const Complex z = MUTUAL(32, wavelength, l1, l2, d, progress);
  return {Row(check, "R", z.re, ref[0]), Row(check, "X", z.im, ref[1])};
}

std::vector<SelfCheckRow> DipoleRows(const char* check, double radius, double length, DipoleSamples& samples,
                                     const Reference (&ref)[4], Progress& progress) {
  const DipoleResult r = DIPOLE(3, radius, length, samples, progress);
  return {Row(check, "Re Zin", r.inputImpedance.re, ref[0]), Row(check, "Im Zin", r.inputImpedance.im, ref[1]),
          Row(check, "Re Yin (mmho)", r.inputAdmittance.re, ref[2]),
          Row(check, "Im Yin (mmho)", r.inputAdmittance.im, ref[3])};
}

// Reflection coefficients at 40 degrees over a lossy test ground.
std::vector<SelfCheckRow> ReflectionRows() {
  const ext quarter = base::Atan(1.0L);
  const double theta = store((quarter * 40) / 45);
  const GroundIndex ground = ComputeGroundIndex(4, c32(0.001f), 10);
  const ReflectionResult r = ReflectionCoefficients(theta, ground);
  return {Row("Reflection", "|Rh|", std::sqrt(ext(r.rhMag2)), kReflection[0]),
          Row("Reflection", "Rh phase (deg)", (45 * ext(r.rhPhase)) / quarter, kReflection[1]),
          Row("Reflection", "|Rv|", std::sqrt(ext(r.rvMag2)), kReflection[2]),
          Row("Reflection", "Rv phase (deg)", (45 * ext(r.rvPhase)) / quarter, kReflection[3])};
}

}  // namespace

SelfCheckOutcome RunSelfChecks(int n, Progress& progress, bool stopAtFailure) {
  const base::RunConstants& rc = base::Constants();
  const double shortPause = rc.pauseSeconds;
  const double longPause = store(1 + ext(rc.pauseSeconds));
  SelfCheckOutcome out;
  // Adds the rows of a check; true when the run goes on.
  auto take = [&](std::vector<SelfCheckRow> rows, SelfCheckFailure failure) {
    out.rows.insert(out.rows.end(), rows.begin(), rows.end());
    if (!out.failure && !AllPassed(rows)) out.failure = failure;
    return !(stopAtFailure && out.failure);
  };

  // Quadrature data: the sum of all nodes and weights.
  auto table = std::make_unique<GaussTable>(n, false);
  progress.FreeMemory();
  LoadGaussTable(*table);
  const SelfCheckRow quadrature = QuadratureRow(*table);
  progress.Stage(7, "Checking Quadrature Data ...", shortPause);
  table.reset();
  progress.FreeMemory();
  if (!take({quadrature}, {"WARNING!  Error in GAUSS Routine.", 20, true})) return out;

  // Mutual impedance: the induced-EMF self impedance of a half-wave dipole,
  // then two unequal elements far apart.
  const SelfCheckFailure mutualFailure{"WARNING!  Error in MUTUAL IMPEDANCE Routine.", 18, true};
  progress.Stage(9, "Checking Mutual Impedance Subroutine: Pass 1 ...", shortPause);
  if (!take(MutualRows("Mutual 1", 1, 0.5, 0.5, 0, kMutual1, progress), {mutualFailure.message, 18, false}))
    return out;
  progress.Stage(11, "Checking Mutual Impedance Subroutine: Pass 2 ...", shortPause);
  if (!take(MutualRows("Mutual 2", 2.25, 2, 1, 2.5, kMutual2, progress), mutualFailure)) return out;

  // Isolated dipoles: half-wave and full-wave.
  DipoleSamples samples;
  const SelfCheckFailure dipoleFailure{"WARNING!  Error in DIPOLE Routine.", 20, true};
  progress.Stage(13, "Checking Dipole Subroutine: Pass 1 ...", shortPause);
  if (!take(DipoleRows("Dipole 1", c32(0.005f), 0.5, samples, kDipole1, progress), dipoleFailure)) return out;
  progress.Stage(15, "Checking Dipole Subroutine: Pass 2 ...", shortPause);
  if (!take(DipoleRows("Dipole 2", c32(0.01f), 1, samples, kDipole2, progress), dipoleFailure)) return out;

  progress.Stage(17, "Checking Reflection Coefficient Subroutine ...", longPause);
  take(ReflectionRows(), {"WARNING!  Error in Reflection Coefficient Routine.", 20, true});
  return out;  // the sample arrays are given back here
}

}  // namespace emf
