#include "base/shown_text.h"

#include <cstdio>

namespace base {

std::size_t Utf8SequenceLength(std::string_view t) {
  if (t.empty()) return 0;
  const auto b = [&](std::size_t i) { return static_cast<unsigned char>(t[i]); };
  const unsigned char c = b(0);
  if (c < 0x80) return 1;
  std::size_t n = 0;
  unsigned char lo = 0x80, hi = 0xBF;  // the range of the second byte (RFC 3629, table 3-7 of Unicode)
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    if (c == 0xE0) lo = 0xA0;  // no overlong forms
    if (c == 0xED) hi = 0x9F;  // no surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
  } else {
    return 0;
  }
  if (t.size() < n || b(1) < lo || b(1) > hi) return 0;
  for (std::size_t i = 2; i < n; ++i)
    if (b(i) < 0x80 || b(i) > 0xBF) return 0;
  return n;
}

namespace {

// A control character of the sequence at the start of t (of length n).
bool IsControl(std::string_view t, std::size_t n) {
  const unsigned char c = static_cast<unsigned char>(t[0]);
  if (n == 1) return c < 0x20 || c == 0x7F;
  return n == 2 && c == 0xC2 && static_cast<unsigned char>(t[1]) <= 0x9F;  // U+0080 .. U+009F
}

bool NeedsEscapes(std::string_view t) {
  for (std::size_t i = 0; i < t.size();) {
    const std::size_t n = Utf8SequenceLength(t.substr(i));
    if (n == 0 || IsControl(t.substr(i), n)) return true;
    i += n;
  }
  return false;
}

}  // namespace

std::string ShownText(std::string_view t) {
  if (!NeedsEscapes(t)) return std::string(t);
  std::string out;
  for (std::size_t i = 0; i < t.size();) {
    const std::size_t n = Utf8SequenceLength(t.substr(i));
    if (n == 0 || IsControl(t.substr(i), n)) {
      const std::size_t bytes = n == 0 ? 1 : n;
      for (std::size_t k = 0; k < bytes; ++k) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned char>(t[i + k]));
        out += hex;
      }
      i += bytes;
    } else if (t[i] == '\\') {
      out += "\\\\";
      ++i;
    } else {
      out.append(t, i, n);
      i += n;
    }
  }
  return out;
}

}  // namespace base
