/*
 * Splits command-line words into options, flags and positional arguments, and converts between
 * text and numbers for the modes. ParseArgs knows only which options exist and whether they take a
 * value; the value itself is checked later, when a mode passes it to NumberArgument or
 * IntegerArgument. Wrong input throws UsageError, which UsageFailure can turn into a message and
 * status 2.
 */
#include "driver/command_options.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "driver/array_file.h"
#include "platform/shown_text.h"

namespace cli {

namespace {

// Returns null for an unknown name. The pointer leads into options and is valid only as long as
// that list is unchanged.
const OptionSpec* Find(const std::vector<OptionSpec>& options, std::string_view name) {
  for (const OptionSpec& o : options)
    if (name == o.name) return &o;
  return nullptr;
}

// Sign, digits with at most one point (at least one digit), optional exponent.
bool IsDecimalNumber(std::string_view t) {
  // Accepts -.5e3 and 5. but not a lone point, 1e, inf, nan, hexadecimal or blanks.
  std::size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  bool digits = false, point = false;
  for (; i < t.size(); ++i) {
    if (t[i] >= '0' && t[i] <= '9')
      digits = true;
    else if (t[i] == '.' && !point)
      point = true;
    else
      break;
  }
  if (!digits) return false;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    bool expDigits = false;
    for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) expDigits = true;
    if (!expDigits) return false;
  }
  // Leftover characters fail the text: 1.2.3 stops at its second point.
  return i == t.size();
}

}  // namespace

ParsedArgs ParseArgs(int argc, char** argv, int first, const std::vector<OptionSpec>& options) {
  ParsedArgs out;
  bool optionsEnded = false;
  for (int i = first; i < argc; ++i) {
    const std::string arg = argv[i];
    // Words without a dash, a lone dash and everything after -- are positional. A single-dash word
    // other than -h must be a number, so -5 is positional and -x is an error.
    if (optionsEnded || arg.size() < 2 || arg[0] != '-' || (arg[1] != '-' && arg != "-h")) {
      if (!optionsEnded && arg.size() > 1 && arg[0] == '-' && !IsDecimalNumber(arg))
        throw UsageError{"unrecognized option '" + arg + "'"};
      out.positional.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    if (arg == "--help" || arg == "-h") {
      out.help = true;
      continue;
    }
    const std::size_t eq = arg.find('=');
    // In --z0=75 the = is at index 4, so the name is the two characters from index 2.
    const std::string name = arg.substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
    const OptionSpec* spec = Find(options, name);
    if (!spec) throw UsageError{"unrecognized option '--" + name + "'"};
    if (!spec->takesValue) {
      if (eq != std::string::npos) throw UsageError{"option '--" + name + "' doesn't allow an argument"};
      out.flags.insert(name);
      continue;
    }
    if (eq != std::string::npos) {
      out.values[name] = arg.substr(eq + 1);
    } else {
      if (i + 1 >= argc) throw UsageError{"option '--" + name + "' requires an argument"};
      // The next word is taken whatever it looks like, which lets --azimuth -30 work. A repeated
      // option replaces the earlier value.
      out.values[name] = argv[++i];
    }
  }
  return out;
}

double NumberArgument(const std::string& option, const std::string& text) {
  if (!IsDecimalNumber(text)) throw UsageError{"invalid number for --" + option + ": '" + text + "'"};
  const double v = arrayfile::NumericAnswer(text);
  // 1e999 is well formed but too large for a double, hence a second test after the conversion.
  if (!std::isfinite(v)) throw UsageError{"number out of range for --" + option + ": '" + text + "'"};
  return v;
}

int IntegerArgument(const std::string& option, const std::string& text) {
  int v = 0;
  const char* end = text.data() + text.size();
  // from_chars takes a minus but no plus or leading blanks, and reports overflow. For 12.5 it
  // stops at the point, so r.ptr is not end. Callers check the range.
  const auto r = std::from_chars(text.data(), end, v);
  if (text.empty() || r.ec != std::errc() || r.ptr != end)
    throw UsageError{"invalid whole number for --" + option + ": '" + text + "'"};
  return v;
}

std::string ShortestNumber(double v) {
  char buf[64];
  // Gives the fewest digits that read back as the same double, so 144.3 stays 144.3.
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// JSON has no notation for infinity or NaN.
std::string JsonNumber(double v) { return std::isfinite(v) ? ShortestNumber(v) : "null"; }

std::string JsonString(std::string_view s) {
  std::string out = "\"";
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t n = platform::Utf8SequenceLength(s.substr(i));
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (n == 0) {
      // JSON text is UTF-8: a byte of a name that is not (a Latin-1 name,
      // say) becomes the replacement character U+FFFD.
      out += "\xEF\xBF\xBD";
      ++i;
      continue;
    }
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7F) {
      // Six characters and the terminating zero fit into the eight bytes.
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\u%04x", c);
      out += esc;
    } else {
      out.append(s, i, n);
    }
    // Moves past the whole sequence, so a multi-byte character is never split.
    i += n;
  }
  return out + "\"";
}

std::string Fixed(double v, int decimals) {
  if (!std::isfinite(v)) return v > 0 ? "inf" : "-";
  // std::to_chars: "." as the decimal point whatever the C locale says.
  char buf[400];
  // The largest double has 309 digits before the point, so 400 characters leave room for a sign,
  // the point and 89 decimals.
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
  return std::string(buf, r.ptr);
}

std::string OptionalJson(const std::optional<double>& v) { return v ? JsonNumber(*v) : "null"; }
std::string OptionalCsv(const std::optional<double>& v) { return v ? ShortestNumber(*v) : ""; }
std::string OptionalFixed(const std::optional<double>& v, int decimals) { return v ? Fixed(*v, decimals) : "-"; }
std::string CsvNumber(double v) { return std::isfinite(v) ? ShortestNumber(v) : ""; }

int UsageFailure(const std::string& program, const std::string& message, const std::string& mode) {
  // The message can quote arguments as they were typed, so it goes through ShownText first.
  platform::WriteErr(program + ": " + platform::ShownText(message) + "\nTry '" + program + (mode.empty() ? "" : " " + mode) +
                     " --help' for more information.\n");
  return 2;
}

}  // namespace cli
