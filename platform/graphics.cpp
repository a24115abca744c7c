// The plot screen surface: the PC graphics modes as an in-memory indexed
// image and the line, box and point operations of the plot routines.
#include "platform/graphics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "base/numeric.h"
#include "base/fault.h"
#include "platform/fp_traps.h"

namespace platform {

namespace {

// The graphics modes the plot screen understands, with their real pixel
// sizes and colour counts.
constexpr GraphicsMode kModes[] = {
    {1, 320, 200, 4},    // CGA
    {2, 640, 200, 2},    // CGA
    {3, 720, 348, 2},    // Hercules monochrome graphics
    {7, 320, 200, 16},   // EGA
    {8, 640, 200, 16},   // EGA
    {9, 640, 350, 16},   // EGA
    {10, 640, 350, 2},   // EGA with monochrome monitor
    {11, 640, 480, 2},   // VGA
    {12, 640, 480, 16},  // VGA
};

// The standard 16-colour palette of the PC displays.
constexpr Rgb kPalette[16] = {
    {0, 0, 0},       {0, 0, 170},     {0, 170, 0},     {0, 170, 170},
    {170, 0, 0},     {170, 0, 170},   {170, 85, 0},    {170, 170, 170},
    {85, 85, 85},    {85, 85, 255},   {85, 255, 85},   {85, 255, 255},
    {255, 85, 85},   {255, 85, 255},  {255, 255, 85},  {255, 255, 255},
};

// Pixel coordinates far beyond any surface are still drawn (clipped); only
// values that no 64-bit integer arithmetic of the rasteriser can hold are
// refused.
constexpr long double kCoordinateLimit = 4.0e18L;

std::int64_t RoundPixel(double v) {
  if (!std::isfinite(v)) base::RaiseFault(base::Fault::InvalidOperation, "pixel coordinate is not a number");
  const base::ext r = std::nearbyint(base::ext(v));  // halves to even
  if (std::fabs(r) > kCoordinateLimit) base::RaiseFault(base::Fault::Overflow, "pixel coordinate");
  return static_cast<std::int64_t>(r);
}

int ClampToInt(std::int64_t v) {
  return static_cast<int>(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(),
                                                   std::numeric_limits<int>::max()));
}

}  // namespace

std::optional<GraphicsMode> LookupGraphicsMode(int mode) {
  for (const auto& m : kModes)
    if (m.mode == mode) return m;
  return std::nullopt;
}

Surface::Surface(const GraphicsMode& m)
    : mode_(m),
      pixels_(static_cast<std::size_t>(std::max(m.width, 0)) * static_cast<std::size_t>(std::max(m.height, 0)),
              static_cast<std::uint8_t>(bg_)) {}

void Surface::SetColours(int fg, int bg) {
  fg_ = fg & 15;
  bg_ = bg & 15;
}

void Surface::Clear() {
  std::fill(pixels_.begin(), pixels_.end(), static_cast<std::uint8_t>(bg_));
  texts_.clear();
  lettering_.clear();
}

void Surface::BeginLettering(SurfaceText item) {
  item.colour = fg_;
  texts_.push_back(std::move(item));
  if (lettering_.empty()) lettering_.assign(pixels_.size(), false);
  inLettering_ = true;
}

void Surface::EndLettering() { inLettering_ = false; }

bool Surface::IsLettering(int x, int y) const {
  if (lettering_.empty() || x < 0 || y < 0 || x >= mode_.width || y >= mode_.height) return false;
  return lettering_[static_cast<std::size_t>(y) * static_cast<std::size_t>(mode_.width) + static_cast<std::size_t>(x)];
}

int Surface::CurrentX() const { return ClampToInt(curX_); }
int Surface::CurrentY() const { return ClampToInt(curY_); }

void Surface::Plot(int x, int y) {
  const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(mode_.width) + static_cast<std::size_t>(x);
  pixels_[i] = static_cast<std::uint8_t>(fg_);
  if (!lettering_.empty()) lettering_[i] = inLettering_;
}

int Surface::PixelAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= mode_.width || y >= mode_.height) return -1;
  return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(mode_.width) + static_cast<std::size_t>(x)];
}

long Surface::CountForeground() const {
  return static_cast<long>(std::count_if(pixels_.begin(), pixels_.end(),
                                         [&](std::uint8_t p) { return p != bg_; }));
}

void Surface::Line(double x1, double y1, double x2, double y2, std::uint16_t pattern) {
  std::int64_t ax = RoundPixel(x1), ay = RoundPixel(y1);
  std::int64_t bx = RoundPixel(x2), by = RoundPixel(y2);
  DrawRounded(ax, ay, bx, by, pattern);
  curX_ = bx;
  curY_ = by;
}

void Surface::LineTo(double x, double y, std::uint16_t pattern) {
  std::int64_t bx = RoundPixel(x), by = RoundPixel(y);
  DrawRounded(curX_, curY_, bx, by, pattern);
  curX_ = bx;
  curY_ = by;
}

void Surface::Box(double x1, double y1, double x2, double y2) {
  std::int64_t ax = RoundPixel(x1), ay = RoundPixel(y1);
  std::int64_t bx = RoundPixel(x2), by = RoundPixel(y2);
  DrawRounded(ax, ay, bx, ay, 0xFFFF);
  DrawRounded(bx, ay, bx, by, 0xFFFF);
  DrawRounded(bx, by, ax, by, 0xFFFF);
  DrawRounded(ax, by, ax, ay, 0xFFFF);
  curX_ = bx;
  curY_ = by;
}

void Surface::Point(double x, double y) { Line(x, y, x, y); }

// The line is rasterised along its major axis: step t (0 .. L, L the major
// extent) sets the pixel whose minor coordinate is the exact position
// t * minorExtent / L rounded, halves away from the start.  The steps are
// always counted from the end with the smaller major coordinate, so a line
// sets the same pixels whichever way it is drawn; the pattern bit of a
// pixel counts from the line's own start point.  Only the steps whose major
// coordinate lies on the surface are visited, so a line that runs far off
// the screen costs no more than one across it.
void Surface::DrawRounded(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
                          std::uint16_t pattern) {
  const std::int64_t W = mode_.width, H = mode_.height;
  if (W <= 0 || H <= 0) return;
  const std::int64_t adx = x2 > x1 ? x2 - x1 : x1 - x2;
  const std::int64_t ady = y2 > y1 ? y2 - y1 : y1 - y2;
  const bool xMajor = adx >= ady;
  const std::int64_t L = xMajor ? adx : ady;

  auto bitSet = [&](std::int64_t i) { return ((pattern >> (15 - static_cast<int>(i % 16))) & 1) != 0; };

  if (L == 0) {
    if (bitSet(0) && x1 >= 0 && x1 < W && y1 >= 0 && y1 < H) Plot(static_cast<int>(x1), static_cast<int>(y1));
    return;
  }

  // Major and minor coordinates of the normalised start and end.
  std::int64_t sMaj = xMajor ? x1 : y1, sMin = xMajor ? y1 : x1;
  std::int64_t eMaj = xMajor ? x2 : y2, eMin = xMajor ? y2 : x2;
  const bool swapped = sMaj > eMaj;
  if (swapped) {
    std::swap(sMaj, eMaj);
    std::swap(sMin, eMin);
  }
  const std::int64_t minorStep = eMin >= sMin ? 1 : -1;
  const std::int64_t aMin = eMin >= sMin ? eMin - sMin : sMin - eMin;
  const std::int64_t majLimit = xMajor ? W : H, minLimit = xMajor ? H : W;

  std::int64_t tFrom = std::max<std::int64_t>(0, -sMaj);
  std::int64_t tTo = std::min<std::int64_t>(L, majLimit - 1 - sMaj);
  for (std::int64_t t = tFrom; t <= tTo; ++t) {
    __int128 num = static_cast<__int128>(2) * t * aMin + L;
    std::int64_t off = static_cast<std::int64_t>(num / (static_cast<__int128>(2) * L));
    std::int64_t mn = sMin + minorStep * off;
    if (mn < 0 || mn >= minLimit) continue;
    if (!bitSet(swapped ? L - t : t)) continue;
    std::int64_t mj = sMaj + t;
    if (xMajor)
      Plot(static_cast<int>(mj), static_cast<int>(mn));
    else
      Plot(static_cast<int>(mn), static_cast<int>(mj));
  }
}

Rgb Surface::DisplayColour(int index) const {
  if (mode_.colours == 2) {
    // A monochrome screen: the background is dark, everything drawn is lit.
    return (index == bg_ || index == 0) ? Rgb{0, 0, 0} : Rgb{255, 255, 255};
  }
  return kPalette[index & 15];
}

std::vector<Rgb> Surface::DisplayPixels() const {
  Rgb colour[16];
  for (int i = 0; i < 16; ++i) colour[i] = DisplayColour(i);
  std::vector<Rgb> out(pixels_.size());
  for (std::size_t i = 0; i < pixels_.size(); ++i) out[i] = colour[pixels_[i] & 15];
  return out;
}

}  // namespace platform
