// The boxes labels are placed by: a text's box from its anchor and size,
// overlap of two boxes, and whether a segment passes through a box, against
// points sampled along the segment.
#include "plot/svg_text_boxes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace plot::svg;

TEST(SvgTextBoxes, TextBoxFollowsItsAnchorAndSize) {
  const double w = TextWidth("D12", 10);
  const TextBox start = BoxOfText({100, 50}, "D12", 10, Anchor::Start);
  const TextBox middle = BoxOfText({100, 50}, "D12", 10, Anchor::Middle, 2);
  const TextBox end = BoxOfText({100, 50}, "D12", 10, Anchor::End);
  EXPECT_DOUBLE_EQ(start.left, 100);
  EXPECT_DOUBLE_EQ(start.right, 100 + w);
  EXPECT_DOUBLE_EQ(middle.left, 100 - w / 2 - 2);
  EXPECT_DOUBLE_EQ(middle.right, 100 + w / 2 + 2);
  EXPECT_DOUBLE_EQ(end.right, 100);
  // Above the baseline for the capitals, a little below for descenders.
  EXPECT_LT(start.top, 50 - 7);
  EXPECT_GT(start.bottom, 50);
  EXPECT_LT(start.bottom, 50 + 4);
  EXPECT_FALSE(BoxesOverlap(start, end));  // they meet at x = 100 only
  EXPECT_TRUE(BoxesOverlap(start, middle));
  EXPECT_TRUE(OverlapsAny(end, {start, middle}));
  EXPECT_FALSE(OverlapsAny(end, {start}));
}

TEST(SvgTextBoxes, SegmentCrossesTheBoxWhereAPointOfItLiesInside) {
  const TextBox box{10, 10, 20, 16};
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    Point a, b;
  } cases[] = {
      {{0, 0}, {30, 30}},    {{0, 13}, {30, 13}},  {{15, 0}, {15, 30}},  {{12, 12}, {13, 13}},  // through, inside
      {{0, 0}, {30, 0}},     {{0, 20}, {30, 30}},  {{0, 30}, {9, 0}},    {{21, 0}, {40, 40}},   // beside
      {{0, 0}, {9.9, 9.9}},  {{25, 25}, {20.5, 16.5}}, {{15, 13}, {15, 13}},                     // short, a point
      {{5, 5}, {25, 21}},    {{0, 26}, {26, 0}},   {{nan, 0}, {15, 13}},                          // corners, not finite
  };
  for (const Case& c : cases) {
    bool inside = false;
    if (std::isfinite(c.a.x) && std::isfinite(c.b.x))
      for (int k = 0; k <= 10000; ++k) {
        const double t = k / 10000.0, x = c.a.x + t * (c.b.x - c.a.x), y = c.a.y + t * (c.b.y - c.a.y);
        inside = inside || (x > box.left && x < box.right && y > box.top && y < box.bottom);
      }
    EXPECT_EQ(SegmentCrosses(c.a, c.b, box), inside) << c.a.x << "," << c.a.y << " to " << c.b.x << "," << c.b.y;
  }
  EXPECT_TRUE(PolylineCrosses({{0, 0}, {5, 13}, {30, 13}}, box));
  EXPECT_FALSE(PolylineCrosses({{0, 0}, {5, 13}, {5, 30}}, box));
}

}  // namespace
