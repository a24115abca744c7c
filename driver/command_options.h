// GNU-style command lines of both programs' modes, and the number text of
// their output.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/headless.h"

namespace cli {

// The version both programs report for --version.
constexpr const char* kVersion = "2.0";

// A bad command line: the message of the usage error (exit status 2).
struct UsageError {
  std::string message;
};

struct OptionSpec {
  const char* name;  // without the leading "--"
  bool takesValue;
};

// The arguments after the mode name.
struct ParsedArgs {
  std::vector<std::string> positional;
  std::map<std::string, std::string> values;  // options with a value ("--name V" or "--name=V"), the last one kept
  std::set<std::string> flags;                 // options without a value
  bool help = false;                           // --help was given

  bool Has(const std::string& name) const { return values.count(name) > 0 || flags.count(name) > 0; }
};

// Parse argv[first..argc): "--" ends the options; an option not in
// `options` (and not --help), a missing value or a value given to a flag
// is a UsageError.
ParsedArgs ParseArgs(int argc, char** argv, int first, const std::vector<OptionSpec>& options);

// A number given on the command line: the whole text must be a decimal
// number (optional sign, digits with at most one point, optional
// exponent).  Its value is the value the program gives the same text typed
// at one of its prompts.  UsageError naming the option otherwise.
double NumberArgument(const std::string& option, const std::string& text);

// A whole number given on the command line; UsageError otherwise.
int IntegerArgument(const std::string& option, const std::string& text);

// The shortest decimal text that reads back as the same double.
std::string ShortestNumber(double v);

// ShortestNumber for a finite value, "null" otherwise.
std::string JsonNumber(double v);

// A JSON string literal, always valid UTF-8: control characters escaped,
// each byte that is not part of a valid UTF-8 sequence replaced by U+FFFD.
std::string JsonString(std::string_view s);

// Run a mode's body (a callable returning the exit status) on the headless
// platform: a fault becomes its one error line and status 1.
template <typename Body>
int RunHeadlessMode(Body&& body) {
  using F = std::remove_reference_t<Body>;
  return platform::RunHeadless([](void* c) { return (*static_cast<F*>(c))(); }, &body);
}

// A usage error of program's mode (mode empty: of the program itself): the
// message and a pointer to the help on standard error; returns status 2.
int UsageFailure(const std::string& program, const std::string& message, const std::string& mode);

// v with the given number of decimals ("." as the decimal point); "inf" for
// +infinity, "-" for any other value that is not finite.
std::string Fixed(double v, int decimals);

// ShortestNumber for a finite value, "" otherwise (an empty CSV field).
std::string CsvNumber(double v);

// A value that may be missing: null in JSON, an empty CSV field, "-" in text.
std::string OptionalJson(const std::optional<double>& v);
std::string OptionalCsv(const std::optional<double>& v);
std::string OptionalFixed(const std::optional<double>& v, int decimals);

}  // namespace cli
