// Start-up self-checks: the quadrature table, MUTUAL, DIPOLE and the
// reflection coefficients against stored reference results.  The tolerances
// are so tight that, for most quantities, only the double nearest to the
// reference passes: they guard every store point of the model.
#include "model/self_checks.h"

#include <cmath>
#include <memory>

#include "base/numeric.h"
#include "platform/run_context.h"
#include "model/dipole.h"
#include "model/gauss.h"
#include "model/ground.h"
#include "model/mutual.h"
#include "platform/console.h"
#include "base/fault.h"

namespace model {

using numeric::c32;
using numeric::ext;
using numeric::store;

namespace {

void Heading(int row, const char* text) { platform::PrintLineAt(row, 1, text); }

// Clear the screen, beep, name the failed routine and end the program.
[[noreturn]] void Fail(const char* message, int column, bool endLastLine = true) {
  platform::ClearScreen();
  platform::Beep(1);
  platform::LocateCursor(10, column);
  platform::PrintText(message);
  platform::EndLine();
  platform::LocateCursor(11, column);
  platform::PrintText("          Execution terminated.");
  if (endLastLine) platform::EndLine();
  // A failed check ends the program with a failure status.
  throw platform::ProgramEnd{1};
}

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
                                     const Reference (&ref)[2]) {
  const Complex z = MUTUAL(32, wavelength, l1, l2, d);
  return {Row(check, "R", z.re, ref[0]), Row(check, "X", z.im, ref[1])};
}

std::vector<SelfCheckRow> DipoleRows(const char* check, double radius, double length, DipoleSamples& samples,
                                     const Reference (&ref)[4]) {
  const DipoleResult r = DIPOLE(3, radius, length, samples);
  return {Row(check, "Re Zin", r.inputImpedance.re, ref[0]), Row(check, "Im Zin", r.inputImpedance.im, ref[1]),
          Row(check, "Re Yin (mmho)", r.inputAdmittance.re, ref[2]),
          Row(check, "Im Yin (mmho)", r.inputAdmittance.im, ref[3])};
}

// Reflection coefficients at 40 degrees over a lossy test ground.
std::vector<SelfCheckRow> ReflectionRows() {
  const ext quarter = std::atan(1.0L);
  const double theta = store((quarter * 40) / 45);
  const GroundIndex ground = ComputeGroundIndex(4, c32(0.001f), 10);
  const ReflectionResult r = ReflectionCoefficients(theta, ground);
  return {Row("Reflection", "|Rh|", std::sqrt(ext(r.rhMag2)), kReflection[0]),
          Row("Reflection", "Rh phase (deg)", (45 * ext(r.rhPhase)) / quarter, kReflection[1]),
          Row("Reflection", "|Rv|", std::sqrt(ext(r.rvMag2)), kReflection[2]),
          Row("Reflection", "Rv phase (deg)", (45 * ext(r.rvPhase)) / quarter, kReflection[3])};
}

void CheckMutual(const char* check, double wavelength, double l1, double l2, double d, const Reference (&ref)[2],
                 bool endLastLine) {
  if (!AllPassed(MutualRows(check, wavelength, l1, l2, d, ref)))
    Fail("WARNING!  Error in MUTUAL IMPEDANCE Routine.", 18, endLastLine);
}

void CheckDipole(const char* check, double radius, double length, DipoleSamples& samples, const Reference (&ref)[4]) {
  if (!AllPassed(DipoleRows(check, radius, length, samples, ref))) Fail("WARNING!  Error in DIPOLE Routine.", 20);
}

}  // namespace

void RunSelfChecks(int n) {
  const run::RunConstants& rc = run::Constants();
  const double shortPause = rc.pauseSeconds;
  const double longPause = store(1 + ext(rc.pauseSeconds));

  platform::LocateCursor(1, 1);
  platform::PrintText("Initializing ...  Please wait.");

  // Quadrature data: the sum of all nodes and weights.
  auto table = std::make_unique<GaussTable>(n, false);
  run::ShowFreeMemory();
  LoadGaussTable(*table);
  const SelfCheckRow quadrature = QuadratureRow(*table);
  Heading(7, "Checking Quadrature Data ...");
  platform::TimedPause(shortPause);
  table.reset();
  run::ShowFreeMemory();
  if (!quadrature.passed) Fail("WARNING!  Error in GAUSS Routine.", 20);

  // Mutual impedance: the induced-EMF self impedance of a half-wave dipole,
  // then two unequal elements far apart.
  Heading(9, "Checking Mutual Impedance Subroutine: Pass 1 ...");
  platform::TimedPause(shortPause);
  CheckMutual("Mutual 1", 1, 0.5, 0.5, 0, kMutual1, false);
  Heading(11, "Checking Mutual Impedance Subroutine: Pass 2 ...");
  platform::TimedPause(shortPause);
  CheckMutual("Mutual 2", 2.25, 2, 1, 2.5, kMutual2, true);

  // Isolated dipoles: half-wave and full-wave.
  {
    DipoleSamples samples;
    Heading(13, "Checking Dipole Subroutine: Pass 1 ...");
    platform::TimedPause(shortPause);
    CheckDipole("Dipole 1", c32(0.005f), 0.5, samples, kDipole1);
    Heading(15, "Checking Dipole Subroutine: Pass 2 ...");
    platform::TimedPause(shortPause);
    CheckDipole("Dipole 2", c32(0.01f), 1, samples, kDipole2);

    Heading(17, "Checking Reflection Coefficient Subroutine ...");
    platform::TimedPause(longPause);
    if (!AllPassed(ReflectionRows())) Fail("WARNING!  Error in Reflection Coefficient Routine.", 20);
  }  // the sample arrays are released here
}

std::vector<SelfCheckRow> SelfCheckTable(int n) {
  std::vector<SelfCheckRow> rows;
  {
    GaussTable table(n);
    rows.push_back(QuadratureRow(table));
  }
  auto add = [&rows](std::vector<SelfCheckRow> more) { rows.insert(rows.end(), more.begin(), more.end()); };
  add(MutualRows("Mutual 1", 1, 0.5, 0.5, 0, kMutual1));
  add(MutualRows("Mutual 2", 2.25, 2, 1, 2.5, kMutual2));
  {
    DipoleSamples samples;
    add(DipoleRows("Dipole 1", c32(0.005f), 0.5, samples, kDipole1));
    add(DipoleRows("Dipole 2", c32(0.01f), 1, samples, kDipole2));
  }
  add(ReflectionRows());
  return rows;
}

}  // namespace model
