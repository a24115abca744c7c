// The item reader: numbers and texts of an input file's stream, and the
// typed answers of the prompts.
#include "base/item_reader.h"

#include <cfenv>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

#include "base/fault.h"
#include "base/numeric.h"

namespace base {

using base::ext;
using base::store;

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

[[noreturn]] void PastEnd(const TextFile& f) { base::RaiseFault(base::Fault::PastEnd, f.name); }

}  // namespace


TextFile TextOfBytes(const std::string& name, std::string bytes) {
  static constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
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
  if (std::isinf(v)) base::RaiseFault(base::Fault::Overflow, "number out of range: " + std::string(t));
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

}  // namespace base
