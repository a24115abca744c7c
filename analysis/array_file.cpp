#include "analysis/array_file.h"
#include "platform/text_file.h"

#include <cfenv>
#include <charconv>
#include <system_error>
#include <cmath>
#include <cstdlib>
#include <functional>

#include "base/number_text.h"
#include "base/numeric.h"
#include "platform/console.h"
#include "base/fault.h"
#include "platform/files.h"

namespace arrayfile {

using numeric::ext;
using numeric::store;

void CheckedDerivation(const std::string& file, const std::string& value, const std::function<void()>& compute) {
  std::fenv_t env;
  std::feholdexcept(&env);
  compute();
  const int raised = std::fetestexcept(FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID);
  std::fesetenv(&env);
  if (raised == 0) return;
  const platform::Fault fault = (raised & FE_OVERFLOW)     ? platform::Fault::Overflow
                                : (raised & FE_DIVBYZERO) ? platform::Fault::DivisionByZero
                                                          : platform::Fault::InvalidOperation;
  platform::RaiseFault(fault, file + ": " + value + " is beyond the range of the model");
}

namespace {

std::string Value(double v) { return numtext::CompactNumber(v, 15); }

[[noreturn]] void InputError(const char* message) {
  platform::Beep(2);
  platform::ClearScreen();
  platform::LocateCursor(10, 22);
  platform::PrintText(message);
  platform::EndLine();
  throw platform::ProgramEnd{1};
}

}  // namespace

namespace {

// The rules of the header items (spec.frequencyMHz, the ground and the
// element count already in spec; h the height as written): the checks, the
// derived wavelength and wavenumber, and the height clamps.
void ApplyHeaderRules(const std::string& name, ArraySpec& spec, double h) {
  const int n = spec.elementCount;

  // Arrays are sized for 1 to 90 elements (the impedance matrix is the
  // limit); a frequency of zero or less has no wavelength.
  if (n < 1 || n > 90)
    platform::RaiseFault(platform::Fault::BadInput,
                         name + ": the number of elements is " + std::to_string(n) + "; it must be 1 to 90");
  if (!(spec.frequencyMHz > 0))
    platform::RaiseFault(platform::Fault::BadInput, name + ": the frequency must be above 0 MHz");

  // A ground the model cannot use: the loss term of the refractive index
  // must not turn into a gain, and an index of 0 has no inverse.
  if (spec.conductivity < 0)
    platform::RaiseFault(platform::Fault::BadInput, name + ": the ground conductivity is " +
                                                        Value(spec.conductivity) + " mhos/m; it cannot be negative");
  if (spec.dielectricConstant < 0)
    platform::RaiseFault(platform::Fault::BadInput, name + ": the ground dielectric constant is " +
                                                        Value(spec.dielectricConstant) + "; it cannot be negative");
  if (spec.dielectricConstant == 0 && spec.conductivity == 0)
    platform::RaiseFault(platform::Fault::BadInput,
                         name + ": the ground dielectric constant and conductivity are both 0, "
                                "a refractive index of 0 that no ground has");

  // 299.8 m*MHz held as a 32-bit real.
  CheckedDerivation(name, "the frequency " + Value(spec.frequencyMHz) + " MHz", [&spec] {
    spec.wavelength = store(static_cast<ext>(numeric::c32(299.8f)) / spec.frequencyMHz);
    spec.wavenumber = store(8.0L * std::atan(1.0L) / spec.wavelength);
  });
  const ext lambda = spec.wavelength;

  if (h < lambda / 8) h = store(lambda / 8);
  bool freeSpace = spec.conductivity == 0 && spec.dielectricConstant == 1;
  if (!freeSpace && h > 5 * lambda) h = store(5 * lambda);
  spec.height = h;
  CheckedDerivation(name, "the height " + Value(h) + " m", [&spec, h] {
    spec.electricalHeight = store(static_cast<ext>(h) * spec.wavenumber);
  });
}

// The positions measured from element 1; false when they do not increase.
bool ApplyPositionRules(const std::string& name, ArraySpec& spec) {
  const int n = spec.elementCount;
  if (spec.position[0] != 0) {
    const double first = spec.position[0];
    for (int i = 0; i < n; ++i)
      CheckedDerivation(name, "the position " + Value(spec.position[i]) + " m of element " + std::to_string(i + 1),
                        [&spec, i, first] { spec.position[i] = store(static_cast<ext>(spec.position[i]) - first); });
  }
  for (int i = 0; i + 1 < n; ++i)
    if (spec.position[i + 1] <= spec.position[i]) return false;
  return true;
}

// Element lengths within lambda/8 .. 7 lambda/8.
double ClampedLength(const ArraySpec& spec, double len) {
  const ext lambda = spec.wavelength;
  if (len > lambda * 7 / 8) len = store(lambda * 7 / 8);
  if (len < lambda / 8) len = store(lambda / 8);
  return len;
}

// Every diameter within a hundred-millionth to a quarter of its length.
bool DiametersFit(const ArraySpec& spec) {
  for (int i = 0; i < spec.elementCount; ++i) {
    const double d = store(static_cast<ext>(spec.diameterCm[i]) / 100);
    const ext len = spec.length[i];
    if (!(len / 100000000 <= d && d <= len / 4)) return false;
  }
  return true;
}

ReadOutcome ReadArray(const std::string& name, const double* frequencyMHz, ArraySpec& spec, ArrayItems* items) {
  // Existence test, by opening for reading only: whatever cannot be read
  // as a regular file is missing, and nothing is created.  An empty file is
  // missing too, and is removed so that no empty file of that name stays.
  const platform::InputFileState state = platform::ProbeInputFile(name);
  if (state != platform::InputFileState::Present) {
    if (state == platform::InputFileState::Empty) platform::RemoveEmptyFile(name);
    platform::LocateCursor(12, 30);
    platform::PrintText("Error Opening File!");
    platform::Beep(1);
    return ReadOutcome::Missing;
  }

  TextFile f = OpenTextFile(name);
  spec = ArraySpec{};
  spec.frequencyMHz = NextNumber(f);
  if (frequencyMHz) spec.frequencyMHz = *frequencyMHz;
  spec.conductivity = NextNumber(f);
  spec.dielectricConstant = NextNumber(f);
  const double h = NextNumber(f);
  spec.elementCount = numeric::ToInt16(NextNumber(f));
  spec.polarization = "HORZ";
  const int n = spec.elementCount;
  ApplyHeaderRules(name, spec, h);

  spec.position.resize(n);
  for (int i = 0; i < n; ++i) spec.position[i] = NextNumber(f);
  if (items) *items = ArrayItems{spec.frequencyMHz, spec.conductivity, spec.dielectricConstant, h, spec.position, {}, {}};
  if (!ApplyPositionRules(name, spec)) InputError("Error in Element Spacing Data ...");

  spec.length.resize(n);
  for (int i = 0; i < n; ++i) {
    const double len = NextNumber(f);
    if (items) items->length.push_back(len);
    spec.length[i] = ClampedLength(spec, len);
  }

  spec.diameterCm.resize(n);
  for (int i = 0; i < n; ++i) spec.diameterCm[i] = NextNumber(f);
  if (items) items->diameterCm = spec.diameterCm;
  if (!DiametersFit(spec)) InputError("Error in Element Diameter Data ...");
  return ReadOutcome::Ok;
}

}  // namespace

ReadOutcome ReadArrayFile(const std::string& name, ArraySpec& spec) { return ReadArray(name, nullptr, spec, nullptr); }

ReadOutcome ReadArrayFileAt(const std::string& name, double frequencyMHz, ArraySpec& spec) {
  return ReadArray(name, &frequencyMHz, spec, nullptr);
}

ReadOutcome ReadArrayFileItems(const std::string& name, ArraySpec& spec, ArrayItems& items) {
  return ReadArray(name, nullptr, spec, &items);
}

ItemsOutcome SpecFromItems(const std::string& name, const ArrayItems& items, ArraySpec& spec) {
  spec = ArraySpec{};
  spec.frequencyMHz = items.frequencyMHz;
  spec.conductivity = items.conductivity;
  spec.dielectricConstant = items.dielectricConstant;
  spec.elementCount = numeric::ToInt16(static_cast<double>(items.position.size()));
  spec.polarization = "HORZ";
  ApplyHeaderRules(name, spec, items.height);
  spec.position = items.position;
  if (!ApplyPositionRules(name, spec)) return ItemsOutcome::SpacingError;
  spec.length.clear();
  for (double len : items.length) spec.length.push_back(ClampedLength(spec, len));
  spec.diameterCm = items.diameterCm;
  if (!DiametersFit(spec)) return ItemsOutcome::DiameterError;
  return ItemsOutcome::Ok;
}

}  // namespace arrayfile
