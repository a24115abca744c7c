// The plot screen: an indexed-colour pixel surface of the real size of the
// selected graphics mode, with the drawing operations the plotting library
// needs.  Pixels are (x, y) from the top left, y growing downwards; points
// outside the surface are clipped, never rejected.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct GraphicsMode {
  int mode;
  int width;
  int height;
  int colours;  // 2, 4 or 16; monochrome modes show white on black
};

// The mode table of the plot screen (1, 2, 3, 7, 8, 9, 10, 11, 12).
std::optional<GraphicsMode> LookupGraphicsMode(int mode);

// The standard 16-colour palette, RGB.
struct Rgb {
  std::uint8_t r, g, b;
  bool operator==(const Rgb&) const = default;
};

// A line of lettering on the surface, as the plot placed it: the characters
// of its fixed-pitch cells (a blank leaves its cell empty), the left edge of
// the first cell, the baseline, the pitch from cell to cell and the height of
// a capital, in pixels, and the colour it was drawn in.  Cell pictures of the
// plot write these as characters, so that the words and numbers stay
// readable in a small window.
struct SurfaceText {
  std::string text;
  double left = 0, baseline = 0, pitch = 8, height = 8;
  int colour = 15;
};

class Surface {
 public:
  explicit Surface(const GraphicsMode& m);

  const GraphicsMode& Mode() const { return mode_; }
  int Width() const { return mode_.width; }
  int Height() const { return mode_.height; }

  void SetColours(int fg, int bg);  // the surface is filled with bg by Clear
  void Clear();
  int Foreground() const { return fg_; }
  int Background() const { return bg_; }

  // A straight line between two pixels in the foreground colour; the
  // coordinates are rounded to the nearest pixel (halves to even).  With a
  // 16-bit pattern, the pattern repeats along the line most significant bit
  // first and only pixels whose bit is 1 are set.  (x2, y2) becomes the
  // current point.  The pattern starts afresh with every line; the pixels a
  // line sets do not depend on the direction it is drawn in.  A coordinate
  // that is not a finite number is an invalid-operation fault.
  void Line(double x1, double y1, double x2, double y2, std::uint16_t pattern = 0xFFFF);
  void LineTo(double x, double y, std::uint16_t pattern = 0xFFFF);
  void Box(double x1, double y1, double x2, double y2);  // current point (x2, y2)
  void Point(double x, double y);  // a line from (x, y) to (x, y)

  // The current point (clamped to the int range when it lies far outside).
  int CurrentX() const;
  int CurrentY() const;

  // Colour index of a pixel; -1 outside the surface.
  int PixelAt(int x, int y) const;
  // The number of pixels that are not the background colour.
  long CountForeground() const;
  // The pixels as seen on the display, row by row: indexed colours mapped
  // through the palette, with two-colour modes as white on black.
  std::vector<Rgb> DisplayPixels() const;
  // The colour a pixel of colour index i shows on the display.
  Rgb DisplayColour(int index) const;
  // The colour indices, row by row.
  const std::vector<std::uint8_t>& Indices() const { return pixels_; }

  // Lettering: the text items drawn since the last Clear, and which pixels
  // their strokes set last (between BeginLettering and EndLettering; any
  // other drawing on a pixel takes it back).  The pixels themselves are the
  // same as without.
  void BeginLettering(SurfaceText item);
  void EndLettering();
  const std::vector<SurfaceText>& Texts() const { return texts_; }
  bool IsLettering(int x, int y) const;

 private:
  void Plot(int x, int y);
  void DrawRounded(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
                   std::uint16_t pattern);
  GraphicsMode mode_;
  int fg_ = 15, bg_ = 1;
  std::int64_t curX_ = 0, curY_ = 0;
  std::vector<std::uint8_t> pixels_;
  std::vector<SurfaceText> texts_;
  std::vector<bool> lettering_;  // per pixel; empty until the first lettering
  bool inLettering_ = false;
};

}  // namespace platform
