// A count and what it counts, in the singular for one:
//
//   Counted(1, "element")                          "1 element"
//   Counted(12, "element")                         "12 elements"
//   Counted(3, "frequency", "frequencies")         "3 frequencies"
#pragma once

#include <string>
#include <string_view>

namespace base {

// n and the noun: singular for 1 (and -1), else the plural (the singular
// and "s" when none is given).
std::string Counted(long long n, std::string_view singular, std::string_view plural = {});

}  // namespace base
