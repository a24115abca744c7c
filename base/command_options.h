// GNU-style command lines of both programs' modes: options, values and
// the numbers given to them.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>


namespace base {

// The version both programs report for --version.
constexpr const char* kVersion = "2.0";

// A bad command line: the message of the usage error (exit status 2).
struct UsageError {
  std::string message;
};

// The report of a usage error of program's mode (mode empty: of the
// program itself) for standard error: the message, its control characters
// shown escaped (it may quote an argument), and a pointer to the help.
std::string UsageReport(const std::string& program, const std::string& message, const std::string& mode);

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

// The range of a numeric option: lo to hi (lo itself excluded with
// aboveLo), and the range as the usage error states it ("-90 to 90
// degrees", "above 0 and at most 1000000 ohms").
struct NumberRange {
  double lo, hi;
  const char* text;
  bool aboveLo = false;
};

// A number of option within range.  Text that is no number, a value that is
// not finite (1E400) and one outside the range are a UsageError naming the
// option and the range: "--z0 must be above 0 and at most 1000000 ohms, not '0'".
double RangedNumber(const std::string& option, const std::string& text, const NumberRange& range);

// The usage error of an option whose value is outside its range.
UsageError RangeError(const std::string& option, const std::string& text, const std::string& range);

// A whole number of option from lo to hi, odd with oddOnly; UsageError
// naming the option and the range otherwise.
int RangedCount(const std::string& option, const std::string& text, int lo, int hi, bool oddOnly);

}  // namespace base
