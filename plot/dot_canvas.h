// A canvas of dots drawn into character cells: each cell is a braille
// pattern of 2 x 4 dots (U+2800 to U+28FF), so a curve in a window of
// text cells is four times as fine vertically and twice horizontally.  A
// terminal without UTF-8 shows the cells in ASCII (platform/fullscreen).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/fullscreen.h"

namespace plot {

class DotCanvas {
 public:
  DotCanvas(int cols, int rows);  // in cells
  int Width() const { return cols_ * 2; }   // dots
  int Height() const { return rows_ * 4; }  // dots
  // Dot (x, y), y downwards; dots outside are ignored.
  void Set(int x, int y);
  // A line of dots between two points (in dots, rounded).
  void Line(double x0, double y0, double x1, double y1);
  // Every dot-th point of a circle (centre and radius in dots).
  void DottedCircle(double cx, double cy, double r, int every, double fromRad = 0, double toRad = 6.283185307179586);
  // The cells into grid, top left at (row, col); cells without a dot are
  // left as they are.
  void CopyTo(platform::CellGrid& grid, int row, int col, const platform::CellStyle& style) const;

 private:
  int cols_, rows_;
  std::vector<std::uint8_t> bits_;  // one braille pattern per cell
};

}  // namespace plot
