// The --vary list: "lengths,positions,diameters" or any subset.
#pragma once

#include <string_view>

#include "optimise/setup.h"

namespace optimise {

// SetupError for an empty list, an unknown word or a word given twice.
VarySet ParseVarySet(std::string_view text);

}  // namespace optimise
