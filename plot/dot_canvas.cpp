#include "plot/dot_canvas.h"

#include <algorithm>
#include <cmath>

namespace plot {

namespace {

// The bit of dot (x, y) of a cell in the braille pattern's numbering.
constexpr std::uint8_t kDotBit[4][2] = {{0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}};

}  // namespace

DotCanvas::DotCanvas(int cols, int rows)
    : cols_(cols > 0 ? cols : 0), rows_(rows > 0 ? rows : 0), bits_(static_cast<std::size_t>(cols_) * rows_) {}

void DotCanvas::Set(int x, int y) {
  if (x < 0 || y < 0 || x >= Width() || y >= Height()) return;
  bits_[static_cast<std::size_t>(y / 4) * cols_ + x / 2] |= kDotBit[y % 4][x % 2];
}

void DotCanvas::Line(double x0, double y0, double x1, double y1) {
  const int steps = static_cast<int>(std::ceil(std::max(std::fabs(x1 - x0), std::fabs(y1 - y0))));
  if (steps <= 0) {
    Set(static_cast<int>(std::lround(x0)), static_cast<int>(std::lround(y0)));
    return;
  }
  for (int i = 0; i <= steps; ++i) {
    const double t = static_cast<double>(i) / steps;
    Set(static_cast<int>(std::lround(x0 + (x1 - x0) * t)), static_cast<int>(std::lround(y0 + (y1 - y0) * t)));
  }
}

void DotCanvas::DottedCircle(double cx, double cy, double r, int every, double fromRad, double toRad) {
  if (r <= 0) return;
  const int count = std::max(8, static_cast<int>(r * (toRad - fromRad) / every));
  for (int i = 0; i <= count; ++i) {
    const double a = fromRad + (toRad - fromRad) * i / count;
    Set(static_cast<int>(std::lround(cx + r * std::cos(a))), static_cast<int>(std::lround(cy - r * std::sin(a))));
  }
}

void DotCanvas::CopyTo(platform::CellGrid& grid, int row, int col, const platform::CellStyle& style) const {
  for (int r = 0; r < rows_; ++r)
    for (int c = 0; c < cols_; ++c) {
      const std::uint8_t b = bits_[static_cast<std::size_t>(r) * cols_ + c];
      if (!b || !grid.Inside(row + r, col + c)) continue;
      grid.At(row + r, col + c) =
          platform::GridCell{char32_t(0x2800 + b), style.fg, style.bg, style.bold, style.reverse};
    }
}

}  // namespace plot
