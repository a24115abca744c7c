// The limits file of a search: element by element bounds of what may
// change.  A plain text file, one limit per line:
//
//     # element  quantity  min  max
//     2          length    0.95 1.02
//     all        diameter  0.4  0.8
//     3          position  0.80 0.95
//
// The element is its number in the array (1 = reflector, 2 = driven element)
// or "all"; the quantity is position, length (metres) or diameter
// (centimetres); min <= max.  A later line overrides an earlier one.  Blank
// lines and text after '#' are ignored.  Element numbers refer to the array
// the search starts from (after directors are added or dropped).
#pragma once

#include <string_view>

#include "optimise/setup.h"

namespace optimise {

// SetupError naming the line for anything else.
Limits ParseLimits(std::string_view text);

}  // namespace optimise
