#include "base/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "base/fault.h"

namespace base {

namespace {

void RequireFinite(double v) {
  if (!std::isfinite(v)) base::RaiseFault(base::Fault::InvalidOperation, "number is not finite");
}

}  // namespace

std::string NumberText(double value, int digits) {
  RequireFinite(value);
  if (digits < 1 || digits > 18) base::RaiseFault(base::Fault::InvalidOperation, "digit count");
  std::string out(1, value < 0 ? '-' : ' ');
  if (value == 0) return out + "0";

  // The magnitude rounded to `digits` significant digits, as d1.d2...dn e X.
  // (std::to_chars: the same digits as printf's "%e", whatever the C
  // locale's decimal point.)
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf - 1, std::fabs(value), std::chars_format::scientific, digits - 1);
  *r.ptr = '\0';
  std::string d;
  const char* p = buf;
  for (; *p && *p != 'e'; ++p)
    if (*p != '.') d += *p;
  int E = std::atoi(p + 1) + 1;  // value = 0.d1d2... x 10^E
  while (d.size() > 1 && d.back() == '0') d.pop_back();
  const int s = static_cast<int>(d.size());
  const int n = digits;

  if (s <= E && E <= n) return out + d + std::string(E - s, '0');
  if (0 < E && E < s) return out + d.substr(0, E) + "." + d.substr(E);
  if (E <= 0 && s - E <= n) return out + "." + std::string(-E, '0') + d;
  out += d[0];
  if (s > 1) out += "." + d.substr(1);
  int x = E - 1;
  out += x < 0 ? "E-" : "E+";
  out += std::to_string(std::abs(x));
  return out;
}

std::string PlainNumber(double value, int digits) { return NumberText(value, digits) + " "; }

std::string RemoveBlanks(std::string_view text) {
  std::string s;
  for (char c : text)
    if (c != ' ') s += c;
  return s;
}

std::string TrimBlanks(std::string_view text) {
  const auto b = text.find_first_not_of(' ');
  if (b == std::string_view::npos) return {};
  return std::string(text.substr(b, text.find_last_not_of(' ') - b + 1));
}

std::string CompactNumber(double value, int digits) { return RemoveBlanks(NumberText(value, digits)); }

namespace {

// A numeric field: `width` characters, `decimals` after the point.
std::string FillNumber(double value, int width, int decimals, bool hasPoint) {
  RequireFinite(value);
  // The exact decimal expansion of the magnitude, far enough to round it
  // half up at the field's decimals.
  // The largest double has 309 integer digits: 309 + 1 + 60 characters.
  // (std::to_chars, not printf: the decimal point is "." in every locale.)
  char buf[400];
  const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::fixed, 60);
  const std::string text(buf, r.ptr);
  std::size_t point = text.find('.');
  std::string intPart = text.substr(0, point);
  std::string frac = text.substr(point + 1);
  std::string kept = intPart + frac.substr(0, decimals);
  if (frac[decimals] >= '5') {
    int i = static_cast<int>(kept.size()) - 1;
    for (; i >= 0; --i) {
      if (kept[i] == '9') {
        kept[i] = '0';
      } else {
        ++kept[i];
        break;
      }
    }
    if (i < 0) kept.insert(kept.begin(), '1');
  }
  std::string ip = kept.substr(0, kept.size() - decimals);
  std::string dp = kept.substr(kept.size() - decimals);
  std::size_t nz = ip.find_first_not_of('0');
  ip = nz == std::string::npos ? "0" : ip.substr(nz);

  std::string num = (value < 0 ? "-" : "") + ip;
  const int intPositions = hasPoint ? width - decimals - 1 : width;
  std::string full = num + (hasPoint ? "." + dp : "");
  if (static_cast<int>(num.size()) > intPositions) return "%" + full;
  return std::string(width - full.size(), ' ') + full;
}

}  // namespace

std::string FillTemplate(std::string_view t, const std::vector<TemplateValue>& values) {
  std::string out;
  std::size_t v = 0;
  std::size_t i = 0;
  while (i < t.size()) {
    char c = t[i];
    if (c == '#') {
      std::size_t j = i;
      bool point = false;
      int decimals = 0;
      while (j < t.size()) {
        if (t[j] == '#') {
          if (point) ++decimals;
          ++j;
        } else if (t[j] == '.' && !point && j + 1 < t.size() && t[j + 1] == '#') {
          point = true;
          ++j;
        } else {
          break;
        }
      }
      if (v >= values.size()) break;  // no value left for this field
      const auto& val = values[v++];
      double x = std::holds_alternative<double>(val) ? std::get<double>(val) : 0.0;
      out += FillNumber(x, static_cast<int>(j - i), decimals, point);
      i = j;
    } else if (c == '\\') {
      std::size_t j = i + 1;
      while (j < t.size() && t[j] == ' ') ++j;
      if (j < t.size() && t[j] == '\\') {
        std::size_t width = j - i + 1;
        if (v >= values.size()) break;
        const auto& val = values[v++];
        std::string s = std::holds_alternative<std::string>(val) ? std::get<std::string>(val) : std::string();
        if (s.size() < width) s += std::string(width - s.size(), ' ');
        out += s;
        i = j + 1;
      } else {
        out += c;
        ++i;
      }
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

}  // namespace base
