#include "base/warning_numbers.h"

#include <charconv>
#include <cmath>

#include "base/result_text.h"

namespace base {

namespace {

// value rounded to the given decimals; a value that lies within a billionth
// of a step of a step is taken as on it, so that 0.25 never rounds up to 0.26.
std::string Rounded(double value, int decimals, Rounding rounding) {
  if (!std::isfinite(value)) return ShortestNumber(value);
  constexpr double kScales[] = {1, 10, 100, 1000, 10000};
  const double scale = kScales[decimals], steps = value * scale;
  double whole = std::round(steps);
  if (std::fabs(steps - whole) > 1e-9 * std::fmax(1, std::fabs(steps))) {
    if (rounding == Rounding::Up) whole = std::ceil(steps);
    if (rounding == Rounding::Down) whole = std::floor(steps);
  }
  return Fixed(whole / scale, decimals);
}

}  // namespace

std::string HeightText(double metres, Rounding rounding) { return Rounded(metres, 2, rounding) + " m"; }

std::string LengthText(double metres, Rounding rounding) {
  return Rounded(metres, std::fabs(metres) >= 1 ? 3 : 4, rounding) + " m";
}

std::string GivenText(double value) {
  const std::string shortest = ShortestNumber(value);
  if (!std::isfinite(value)) return shortest;
  // The significant digits of the shortest text: its digits before any
  // exponent, leading zeros left out.
  int digits = 0;
  bool leading = true;
  for (char c : shortest) {
    if (c == 'e' || c == 'E') break;
    if (c < '0' || c > '9') continue;
    if (c != '0') leading = false;
    if (!leading) ++digits;
  }
  if (digits <= 7) return shortest;
  // std::to_chars and std::from_chars: "." as the decimal point whatever
  // the C locale says.
  char text[48];
  const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, 6).ptr;
  double rounded = value;
  std::from_chars(text, end, rounded);
  return ShortestNumber(rounded);
}

}  // namespace base
