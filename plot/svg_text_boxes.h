// The boxes that texts and marks take on a picture, for placing labels
// clear of each other and of the curves.
//
//   TextBox b = BoxOfText({x, y}, "D12", kSmallFontSize, Anchor::Middle);
//   if (!OverlapsAny(b, placed) && !PolylineCrosses(curve, b)) placed.push_back(b);
//
// A text's box is estimated from its font size (TextWidth across, from
// 0.75 em above the baseline to 0.25 em below it), so a label placed by
// these boxes stays clear in any of the usual sans-serif fonts.
#pragma once

#include <string_view>
#include <vector>

#include "plot/svg_document.h"

namespace plot::svg {

// In user units, y downwards: left <= right, top <= bottom.
struct TextBox {
  double left = 0, top = 0, right = 0, bottom = 0;
};

// The box of text written at `at` (its baseline) with the anchor, grown
// by pad on every side.
TextBox BoxOfText(Point at, std::string_view text, double size, Anchor anchor, double pad = 0);

// A square of half-width r about c (a marker disc, a tick's end).
TextBox BoxAround(Point c, double r);

// Whether two boxes share more than an edge.
bool BoxesOverlap(const TextBox& a, const TextBox& b);
bool OverlapsAny(const TextBox& box, const std::vector<TextBox>& placed);

// Whether the segment from a to b passes through the box.
bool SegmentCrosses(Point a, Point b, const TextBox& box);
// Whether any segment of the polyline passes through the box.
bool PolylineCrosses(const std::vector<Point>& line, const TextBox& box);

}  // namespace plot::svg
