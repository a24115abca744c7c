// One item of a file read strictly as a number: the whole item must be a
// number, as the command-line modes read an array file.
//
//   base::StrictNumber n = base::ReadStrictNumber("1.5E-3");  // n.value 0.0015
//   base::ReadStrictNumber(".95383O5").problem;              // NotANumber
#pragma once

#include <string>
#include <string_view>

namespace base {

enum class NumberProblem {
  None,
  NotANumber,  // the item is not wholly one number
  TooLarge,    // a number beyond the range of a 64-bit real (1E400)
  TooSmall     // a number other than 0 below its normal range (1E-310, 1E-400)
};

struct StrictNumber {
  NumberProblem problem = NumberProblem::None;
  double value = 0;
};

// The item as a number: an optional sign, digits with at most one "." (at
// least one digit), an optional exponent (E, e, D or d, an optional sign,
// digits), nothing else.  The value is the one the interactive reader's
// conversion gives for the same text, except that -0 reads as 0.
StrictNumber ReadStrictNumber(std::string_view item);

// What an item that is no number looks like it was meant to be, as a
// clause for an error line ("a letter O in place of a zero?"); empty when
// nothing is known.
std::string NotANumberHint(std::string_view item);

}  // namespace base
