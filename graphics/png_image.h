// The plot surface as a PNG image (libpng): a palette image of the colours
// the display shows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/graphics.h"

namespace graphics {

// The surface encoded as a PNG image: a palette image of the displayed
// colours.
std::vector<std::uint8_t> EncodePng(const platform::Surface& s);

// Save the surface as a PNG file (displayed colours), complete or not at all
// (WriteWholeFile).  Failure to create or write the file is a fault.
void SavePng(const platform::Surface& s, const std::string& fileName);

}  // namespace graphics
