#include "driver/array_file.h"

#include <cfenv>
#include <charconv>
#include <system_error>
#include <cmath>
#include <cstdlib>
#include <functional>

#include "driver/number_text.h"
#include "driver/numeric.h"
#include "platform/console.h"
#include "platform/fault.h"
#include "platform/files.h"

namespace arrayfile {

using numeric::ext;
using numeric::store;

namespace {

constexpr char kCtrlZ = 26;
constexpr std::size_t kMaxItem = 255;

bool Exhausted(const TextFile& f) { return f.pos >= f.data.size() || f.data[f.pos] == kCtrlZ; }

void SkipBlanks(TextFile& f) {
  while (f.pos < f.data.size() && f.data[f.pos] == ' ') ++f.pos;
}

// After an item: any run of blanks and tabs; then one line end (a CR with
// one LF directly after it, or a bare LF as a Linux editor writes it), or
// one ",".
void ConsumeSeparator(TextFile& f) {
  while (f.pos < f.data.size() && (f.data[f.pos] == ' ' || f.data[f.pos] == '\t')) ++f.pos;
  if (f.pos >= f.data.size()) return;
  if (f.data[f.pos] == '\r') {
    ++f.pos;
    if (f.pos < f.data.size() && f.data[f.pos] == '\n') ++f.pos;
  } else if (f.data[f.pos] == '\n' || f.data[f.pos] == ',') {
    ++f.pos;
  }
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

[[noreturn]] void PastEnd(const TextFile& f) { platform::RaiseFault(platform::Fault::PastEnd, f.name); }

}  // namespace

TextFile OpenTextFile(const std::string& name) { return TextOfBytes(name, platform::ReadRequiredFile(name)); }

TextFile TextOfBytes(const std::string& name, std::string bytes) {
  TextFile f{name, std::move(bytes), 0};
  // The UTF-8 byte-order mark some editors put first is no part of the data.
  if (f.data.starts_with(kByteOrderMark)) f.pos = kByteOrderMark.size();
  return f;
}

bool AtEnd(const TextFile& f) { return Exhausted(f); }

double NextNumber(TextFile& f) {
  SkipBlanks(f);
  if (Exhausted(f)) PastEnd(f);
  std::string item;
  bool stoppedAtEnd = false;
  while (item.size() < kMaxItem) {
    if (f.pos >= f.data.size() || f.data[f.pos] == kCtrlZ) {
      stoppedAtEnd = true;
      break;
    }
    char c = f.data[f.pos];
    if (c == ',' || c == ' ' || c == '\r' || c == '\n') break;
    ++f.pos;
    if (c == '\t') continue;  // dropped: neither ends the item nor enters it
    item += c;
  }
  if (!stoppedAtEnd) ConsumeSeparator(f);
  return ParseNumber(item);
}

std::string NextText(TextFile& f) {
  SkipBlanks(f);
  if (Exhausted(f)) PastEnd(f);
  std::string item;
  bool stoppedAtEnd = false;
  if (f.data[f.pos] == '"') {
    ++f.pos;
    for (;;) {
      if (f.pos >= f.data.size() || f.data[f.pos] == kCtrlZ) {
        stoppedAtEnd = true;
        break;
      }
      char c = f.data[f.pos++];
      if (c == '"') break;
      if (c == '\t' || c == '\n') continue;
      if (item.size() < kMaxItem) item += c;
    }
  } else {
    while (item.size() < kMaxItem) {
      if (f.pos >= f.data.size() || f.data[f.pos] == kCtrlZ) {
        stoppedAtEnd = true;
        break;
      }
      char c = f.data[f.pos];
      if (c == ',' || c == '\r' || c == '\n') break;
      ++f.pos;
      if (c == '\t') continue;
      item += c;
    }
  }
  if (!stoppedAtEnd) ConsumeSeparator(f);
  return item;
}

namespace {

// The decimal conversion, with arithmetic traps held off: a number beyond
// the 64-bit range comes back as an infinity, not as a trap, and one below
// it as a zero of its sign.  std::from_chars reads "." as the decimal point
// whatever the C locale says.
double ConvertPrefix(std::string_view t) {
  std::string s;
  std::size_t i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
  if (negative) s += '-';
  bool digits = false, point = false;
  // Decimal magnitude of the first significant digit, for a result out of
  // range: above 0 the number overflows, else it underflows.
  long magnitude = 0;
  bool significant = false;
  while (i < t.size()) {
    char c = t[i];
    if (c >= '0' && c <= '9') {
      digits = true;
      if (c != '0' && !significant) significant = true;
      if (significant && !point) ++magnitude;
      if (!significant && point) --magnitude;
      s += c;
    } else if (c == '.' && !point) {
      point = true;
      s += c;
    } else {
      break;
    }
    ++i;
  }
  if (!digits) return 0;
  if (i < t.size() && (t[i] == 'E' || t[i] == 'e' || t[i] == 'D' || t[i] == 'd')) {
    std::string e = "e";
    std::size_t j = i + 1;
    bool expNegative = false;
    if (j < t.size() && (t[j] == '+' || t[j] == '-')) {
      expNegative = t[j] == '-';
      e += t[j++];
    }
    bool expDigits = false;
    long exponent = 0;
    while (j < t.size() && t[j] >= '0' && t[j] <= '9') {
      expDigits = true;
      if (exponent < 1000000) exponent = exponent * 10 + (t[j] - '0');
      e += t[j++];
    }
    if (expDigits) {
      s += e;
      magnitude += expNegative ? -exponent : exponent;
    }
  }
  std::fenv_t env;
  std::feholdexcept(&env);
  double v = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ec == std::errc::result_out_of_range) {
    v = magnitude > 0 ? HUGE_VAL : 0.0;
    if (negative) v = -v;
  }
  std::fesetenv(&env);
  return v;
}

}  // namespace

double ParseNumber(std::string_view t) {
  double v = ConvertPrefix(t);
  if (std::isinf(v)) platform::RaiseFault(platform::Fault::Overflow, "number out of range: " + std::string(t));
  return v;
}

double NumericAnswer(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\n')) ++i;
  std::string_view rest = line.substr(i);
  // A typed number beyond the 64-bit range reads as an infinity of its sign,
  // so the prompt's own range check asks again.
  return ConvertPrefix(rest.substr(0, rest.find(',')));
}

std::string TextAnswer(std::string_view line) {
  std::size_t i = line.find_first_not_of(' ');
  if (i == std::string_view::npos) return {};
  std::string_view rest = line.substr(i);
  if (rest[0] == '"') {
    rest.remove_prefix(1);
    return std::string(rest.substr(0, rest.find('"')));
  }
  return std::string(rest.substr(0, rest.find(',')));
}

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

ReadOutcome ReadArray(const std::string& name, const double* frequencyMHz, ArraySpec& spec) {
  // Existence test, by opening for reading only: whatever cannot be read
  // as a regular file is missing, and nothing is created.  An empty file is
  // missing too; it is left as it is (it need not be the user's: the name
  // may be that of any file, anywhere).
  if (platform::ProbeInputFile(name) != platform::InputFileState::Present) {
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
  double h = NextNumber(f);
  spec.elementCount = numeric::ToInt16(NextNumber(f));
  spec.polarization = "HORZ";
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

  spec.position.resize(n);
  for (int i = 0; i < n; ++i) spec.position[i] = NextNumber(f);
  if (spec.position[0] != 0) {
    const double first = spec.position[0];
    for (int i = 0; i < n; ++i)
      CheckedDerivation(name, "the position " + Value(spec.position[i]) + " m of element " + std::to_string(i + 1),
                        [&spec, i, first] { spec.position[i] = store(static_cast<ext>(spec.position[i]) - first); });
  }
  for (int i = 0; i + 1 < n; ++i)
    if (spec.position[i + 1] <= spec.position[i]) InputError("Error in Element Spacing Data ...");

  spec.length.resize(n);
  for (int i = 0; i < n; ++i) {
    double len = NextNumber(f);
    if (len > lambda * 7 / 8) len = store(lambda * 7 / 8);
    if (len < lambda / 8) len = store(lambda / 8);
    spec.length[i] = len;
  }

  spec.diameterCm.resize(n);
  for (int i = 0; i < n; ++i) spec.diameterCm[i] = NextNumber(f);
  for (int i = 0; i < n; ++i) {
    const double d = store(static_cast<ext>(spec.diameterCm[i]) / 100);
    const ext len = spec.length[i];
    if (!(len / 100000000 <= d && d <= len / 4)) InputError("Error in Element Diameter Data ...");
  }
  return ReadOutcome::Ok;
}

}  // namespace

ReadOutcome ReadArrayFile(const std::string& name, ArraySpec& spec) { return ReadArray(name, nullptr, spec); }

ReadOutcome ReadArrayFileAt(const std::string& name, double frequencyMHz, ArraySpec& spec) {
  return ReadArray(name, &frequencyMHz, spec);
}

}  // namespace arrayfile
