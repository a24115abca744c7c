// The array as a NEC-2 card deck, for cross-checking a model in NEC-2
// (nec2c and the like read it as it is).
#pragma once

#include <string>

#include "driver/array_file.h"

namespace nec {

struct NecOptions {
  int segments = 21;          // per element; odd, so the feed is the centre segment
  bool sommerfeld = false;    // GN 2 (Sommerfeld) instead of GN 0 (reflection coefficient)
  double azimuthDeg = 0;      // azimuth of the elevation cut
  double takeoffDeg = 0;      // elevation (above the horizon) of the azimuth cut
};

// The whole deck, cards separated by LF, for the array as read (clamps
// applied).  arrayName goes into the comment cards.
std::string NecDeck(const arrayfile::ArraySpec& spec, const std::string& arrayName, const NecOptions& options);

}  // namespace nec
