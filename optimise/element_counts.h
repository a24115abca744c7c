// Directors added or dropped at the front of the array: "--elements N" or a
// range "A:B", and the start array of each count.
#pragma once

#include <string_view>

#include "optimise/setup.h"

namespace optimise {

// "N" or "A:B" (A <= B), each 2 to 90; SetupError otherwise.
ElementCounts ParseElementCounts(std::string_view text);

// The start array with n elements.  Fewer: the front directors are dropped.
// More: directors are added in front, each one the last spacing ahead of the
// one before, with the length and diameter of the front element (a director
// added to a two-element array is 5 % shorter than the driven element).
// With keepBoom the positions are then stretched about the reflector so the
// boom is as long as the start's.
Geometry ResizeArray(const Geometry& start, int n, bool keepBoom);

}  // namespace optimise
