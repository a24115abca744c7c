// Axis-aligned boxes: overlap of two, and the part of a segment inside one
// (Liang-Barsky clipping).
#include "plot/svg_text_boxes.h"

#include <algorithm>
#include <cmath>

namespace plot::svg {

// Start anchoring keeps at.x as the left edge. With size 12, pad 0 and a baseline at y = 100, the
// box runs from 91 to 103.
TextBox BoxOfText(Point at, std::string_view text, double size, Anchor anchor, double pad) {
  const double w = TextWidth(text, size);
  double left = at.x;
  if (anchor == Anchor::Middle) left -= w / 2;
  if (anchor == Anchor::End) left -= w;
  return {left - pad, at.y - 0.75 * size - pad, left + w + pad, at.y + 0.25 * size + pad};
}

TextBox BoxAround(Point c, double r) { return {c.x - r, c.y - r, c.x + r, c.y + r}; }

bool BoxesOverlap(const TextBox& a, const TextBox& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool OverlapsAny(const TextBox& box, const std::vector<TextBox>& placed) {
  return std::any_of(placed.begin(), placed.end(), [&](const TextBox& p) { return BoxesOverlap(box, p); });
}

bool SegmentCrosses(Point a, Point b, const TextBox& box) {
  // Without this a NaN could fail every comparison below, leave t0 .. t1 at 0 .. 1 and count as a
  // crossing.
  if (!(std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(b.x) && std::isfinite(b.y))) return false;
  double t0 = 0, t1 = 1;
  const double dx = b.x - a.x, dy = b.y - a.y;
  // Each edge of the box as p * t <= q.
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x - box.left, box.right - a.x, a.y - box.top, box.bottom - a.y};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;  // parallel to the edge and outside it
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
    // From (0, 0) to (10, 0) with a box from x = 4 to 6 around y = 0, t0 becomes 0.4 and t1 0.6,
    // so the segment crosses.
    if (t0 > t1) return false;
  }
  // Touching an edge counts here, while BoxesOverlap ignores a shared edge.
  return true;
}

bool PolylineCrosses(const std::vector<Point>& line, const TextBox& box) {
  // A lone point becomes a segment of zero length, which tests whether the point is in the box.
  if (line.size() == 1) return SegmentCrosses(line[0], line[0], box);
  for (std::size_t i = 0; i + 1 < line.size(); ++i)
    if (SegmentCrosses(line[i], line[i + 1], box)) return true;
  return false;
}

}  // namespace plot::svg
