// Numbers in the optimiser's text files: the shortest text that reads back
// as the same double ("inf" and "nan" included), and the reader of it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace optimise {

std::string ShortestText(double v);

// The whole of text as a double, or nothing when it is not one number.
std::optional<double> ParseNumber(std::string_view text);

}  // namespace optimise
