// The stroke font of the plot lettering: each character is a short list of
// polylines in a small grid of font units, drawn scaled on the plot screen.
#pragma once

#include <string>
#include <vector>

namespace platform {
class Surface;
}

namespace plot {

// A point of a glyph in its cell: u to the right, v upwards, in font units,
// from the left end of the baseline.
struct GlyphPoint {
  double u, v;
};

using GlyphPolyline = std::vector<GlyphPoint>;

struct Glyph {
  char ch;
  std::vector<GlyphPolyline> polylines;
};

// The 71 characters of the font, in table order: "a" to "z", "A" to "Z",
// ",", "/", ":", "(", ")", the digits "1" to "9" and "0", ".", "-", "=", "+".
const std::vector<Glyph>& GlyphTable();

// The glyph of a character, matched exactly (case-sensitive); nullptr when
// the character has none (it then draws nothing but still takes its cell).
const Glyph* FindGlyph(char ch);

// Draw a glyph with its cell's baseline origin at screen point (x, y):
// point (u, v) goes to (x + u * size, y - v * size), rounded by the line
// operation.  Polylines are drawn in table order, each from its first point.
void DrawGlyph(platform::Surface& s, const Glyph& g, int x, int y, double size);

}  // namespace plot
