// A usage line of a mode, wrapped to the width of a terminal:
//
//   UsageLines("Usage: ", "arrmodel nec ARRAY [--segments auto|K] ... [--takeoff DEG]")
//   Usage: arrmodel nec ARRAY [--segments auto|K] [--feed-gap MM]
//                       [--ground reflection|sommerfeld] [--azimuth DEG]
//                       [--takeoff DEG]
//
// The words of the usage (an option in brackets is one word, blanks and all)
// fill lines of at most 80 columns; the lines after the first line up under
// the word after the mode's name.  The line breaks and indents of the usage
// as written do not matter.  A word longer than a line stands alone on its line.
#pragma once

#include <string>
#include <string_view>

namespace base {

inline constexpr std::size_t kHelpColumns = 80;

// The usage after lead ("Usage: " or the blanks of its width), each line
// ended with a line end.
std::string UsageLines(std::string_view lead, std::string_view usage);

}  // namespace base
