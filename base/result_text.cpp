#include "base/result_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace cli {

std::string ShortestNumber(double v) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

std::string JsonNumber(double v) { return std::isfinite(v) ? ShortestNumber(v) : "null"; }

std::string JsonString(std::string_view s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\u%04x", c);
      out += esc;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

std::string Fixed(double v, int decimals) {
  if (!std::isfinite(v)) return v > 0 ? "inf" : "-";
  // std::to_chars: "." as the decimal point whatever the C locale says.
  char buf[400];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
  return std::string(buf, r.ptr);
}

std::string OptionalJson(const std::optional<double>& v) { return v ? JsonNumber(*v) : "null"; }
std::string OptionalCsv(const std::optional<double>& v) { return v ? ShortestNumber(*v) : ""; }
std::string OptionalFixed(const std::optional<double>& v, int decimals) { return v ? Fixed(*v, decimals) : "-"; }
std::string CsvNumber(double v) { return std::isfinite(v) ? ShortestNumber(v) : ""; }

}  // namespace cli
