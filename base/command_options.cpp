#include "base/command_options.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "base/item_reader.h"
#include "base/shown_text.h"

namespace base {

namespace {

const OptionSpec* Find(const std::vector<OptionSpec>& options, std::string_view name) {
  for (const OptionSpec& o : options)
    if (name == o.name) return &o;
  return nullptr;
}

// Sign, digits with at most one point (at least one digit), optional exponent.
bool IsDecimalNumber(std::string_view t) {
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
  return i == t.size();
}

}  // namespace

std::string UsageReport(const std::string& program, const std::string& message, const std::string& mode) {
  return program + ": " + base::ShownText(message) + "\nTry '" + program + (mode.empty() ? "" : " " + mode) +
         " --help' for more information.\n";
}

ParsedArgs ParseArgs(int argc, char** argv, int first, const std::vector<OptionSpec>& options) {
  ParsedArgs out;
  bool optionsEnded = false;
  for (int i = first; i < argc; ++i) {
    const std::string arg = argv[i];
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
      out.values[name] = argv[++i];
    }
  }
  return out;
}

double NumberArgument(const std::string& option, const std::string& text) {
  if (!IsDecimalNumber(text)) throw UsageError{"invalid number for --" + option + ": '" + text + "'"};
  const double v = base::NumericAnswer(text);
  if (!std::isfinite(v)) throw UsageError{"number out of range for --" + option + ": '" + text + "'"};
  return v;
}

int IntegerArgument(const std::string& option, const std::string& text) {
  int v = 0;
  const char* end = text.data() + text.size();
  const auto r = std::from_chars(text.data(), end, v);
  if (text.empty() || r.ec != std::errc() || r.ptr != end)
    throw UsageError{"invalid whole number for --" + option + ": '" + text + "'"};
  return v;
}

UsageError RangeError(const std::string& option, const std::string& text, const std::string& range) {
  return UsageError{"--" + option + " must be " + range + ", not '" + text + "'"};
}

double RangedNumber(const std::string& option, const std::string& text, const NumberRange& range) {
  const double v = IsDecimalNumber(text) ? base::NumericAnswer(text) : std::nan("");
  const bool inside = std::isfinite(v) && (range.aboveLo ? v > range.lo : v >= range.lo) && v <= range.hi;
  if (!inside) throw RangeError(option, text, range.text);
  return v;
}

int RangedCount(const std::string& option, const std::string& text, int lo, int hi, bool oddOnly) {
  const std::string range = std::string(oddOnly ? "an odd" : "a") + " whole number from " + std::to_string(lo) +
                            " to " + std::to_string(hi);
  int v = 0;
  const char* end = text.data() + text.size();
  const auto r = std::from_chars(text.data(), end, v);
  if (text.empty() || r.ec != std::errc() || r.ptr != end || v < lo || v > hi || (oddOnly && v % 2 == 0))
    throw RangeError(option, text, range);
  return v;
}

}  // namespace base
