#include "base/strict_number.h"

#include <cfenv>
#include <charconv>
#include <cmath>
#include <system_error>

namespace base {

namespace {

bool Digit(char c) { return c >= '0' && c <= '9'; }

bool Exponent(char c) { return c == 'E' || c == 'e' || c == 'D' || c == 'd'; }

// The item in the form std::from_chars reads ("-" for a minus sign, no "+",
// "e" for the exponent), and the decimal magnitude of its first significant
// digit (above 0 a number out of range overflows, else it underflows);
// false when the item is not wholly a number.
bool Normalised(std::string_view t, std::string& s, long& magnitude, bool& nonzeroDigit) {
  std::size_t i = 0;
  s.clear();
  magnitude = 0;
  nonzeroDigit = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
    if (t[i] == '-') s += '-';
    ++i;
  }
  bool digits = false, point = false;
  for (; i < t.size(); ++i) {
    const char c = t[i];
    if (Digit(c)) {
      digits = true;
      if (c != '0') nonzeroDigit = true;
      if (nonzeroDigit && !point) ++magnitude;
      if (!nonzeroDigit && point) --magnitude;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
    s += c;
  }
  if (!digits) return false;
  if (i == t.size()) return true;
  if (!Exponent(t[i])) return false;
  s += 'e';
  ++i;
  bool expNegative = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
    expNegative = t[i] == '-';
    s += t[i++];
  }
  long exponent = 0;
  bool expDigits = false;
  for (; i < t.size() && Digit(t[i]); ++i) {
    expDigits = true;
    if (exponent < 1000000) exponent = exponent * 10 + (t[i] - '0');
    s += t[i];
  }
  if (!expDigits || i != t.size()) return false;
  magnitude += expNegative ? -exponent : exponent;
  return true;
}

bool Contains(std::string_view t, std::string_view part) { return t.find(part) != std::string_view::npos; }

bool StartsWithoutCase(std::string_view t, std::string_view word) {
  if (t.size() < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i)
    if ((t[i] | 0x20) != word[i]) return false;
  return true;
}

// The item with every c replaced by '0' (or '1') reads as a number.
bool NumberWith(std::string_view t, std::string_view letters, char digit) {
  std::string s(t);
  bool replaced = false;
  for (char& c : s)
    if (letters.find(c) != std::string_view::npos) {
      c = digit;
      replaced = true;
    }
  return replaced && ReadStrictNumber(s).problem == NumberProblem::None;
}

}  // namespace

StrictNumber ReadStrictNumber(std::string_view item) {
  StrictNumber n;
  std::string s;
  long magnitude = 0;
  bool nonzeroDigit = false;
  if (!Normalised(item, s, magnitude, nonzeroDigit)) {
    n.problem = NumberProblem::NotANumber;
    return n;
  }
  // The conversion with the arithmetic traps held off, as the interactive
  // reader's: a result out of range is reported, never trapped.
  std::fenv_t env;
  std::feholdexcept(&env);
  double v = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  std::fesetenv(&env);
  if (r.ec == std::errc::result_out_of_range) {
    n.problem = magnitude > 0 ? NumberProblem::TooLarge : NumberProblem::TooSmall;
    return n;
  }
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) {
    n.problem = NumberProblem::NotANumber;
    return n;
  }
  if (std::isinf(v)) n.problem = NumberProblem::TooLarge;
  else if (std::fpclassify(v) == FP_SUBNORMAL || (v == 0 && nonzeroDigit)) n.problem = NumberProblem::TooSmall;
  n.value = v == 0 ? 0.0 : v;  // -0 is 0
  return n;
}

std::string NotANumberHint(std::string_view t) {
  if (t.find('\0') != std::string_view::npos)
    return t.size() > 1 && t[1] == '\0' ? "a NUL byte after every character: is the file UTF-16 text? Save it as plain text"
                                        : "a NUL byte inside it";
  if (Contains(t, "\xE2\x88\x92") || Contains(t, "\xE2\x80\x93") || Contains(t, "\xE2\x80\x94"))
    return "a typographic minus sign or dash: the minus sign is the plain '-'";
  for (std::size_t i = 0; i + 2 < t.size(); ++i)
    if (t[i] == '\xEF' && (t[i + 1] == '\xBC' || t[i + 1] == '\xBD'))
      return "full-width characters: numbers are written in plain ASCII digits";
  if (t.find(';') != std::string_view::npos) return "items are separated by blanks, commas or tabs, not by semicolons";
  std::string_view body = t;
  if (!body.empty() && (body[0] == '+' || body[0] == '-')) body.remove_prefix(1);
  if (StartsWithoutCase(body, "0x")) return "a hexadecimal number: numbers are written in decimal";
  if (StartsWithoutCase(body, "inf") || StartsWithoutCase(body, "nan")) return "a finite number is needed";
  if (t.find('.') != t.rfind('.')) return "more than one decimal point";
  if (NumberWith(t, "Oo", '0')) return "a letter O in place of a zero?";
  if (NumberWith(t, "lI", '1')) return "a letter l in place of a one?";
  return {};
}

}  // namespace base
