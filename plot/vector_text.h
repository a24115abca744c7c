// Stroke lettering on the plot screen: texts centred in a horizontal span
// and numbers drawn from a left edge, in fixed-pitch cells 8 font units wide.
#pragma once

#include <cstdint>
#include <string_view>

namespace platform {
class Surface;
}

namespace plot {

// Draw text centred in the span from xOffset to xOffset + spanWidth, every
// character on baselineY, size pixels per font unit.  Characters without a
// glyph (the blank among them) leave their cell empty.
void DrawVectorText(platform::Surface& s, std::string_view text, std::int16_t xOffset,
                    std::int16_t baselineY, double size, std::int16_t spanWidth);

// Draw value rounded to `decimals` places from the left edge leftX.  When
// the number's text takes the exponent form, the caller's decimals becomes
// the length of that text.  decimals outside 0 to 18 is an
// invalid-operation fault.
void DrawVectorNumber(platform::Surface& s, double value, std::int16_t& decimals, std::int16_t leftX,
                      std::int16_t baselineY, double size);

// value rounded to `decimals` places: multiplied by 10^decimals, rounded to
// the nearest integer (halves to even) and divided again.  decimals outside
// 0 to 18 is an invalid-operation fault.
double RoundToDecimals(double value, int decimals);

}  // namespace plot
