// Stroke lettering: cell positions are computed afresh for every character
// from its index, so a fractional pitch (size 1.2 gives 9.6 pixels) does not
// drift.
#include "plot/vector_text.h"

#include <string>

#include "base/number_text.h"
#include "base/numeric.h"
#include "base/fault.h"
#include "platform/graphics.h"
#include "plot/glyphs.h"

namespace plot {

using base::ext;
using base::store;
using base::ToInt16;

namespace {

// The text item of a line of lettering, for pictures in character cells;
// a character without a glyph shows as a blank there too.
platform::SurfaceText Lettering(std::string text, std::int16_t left, std::int16_t baselineY, double size) {
  for (char& ch : text)
    if (!FindGlyph(ch)) ch = ' ';
  platform::SurfaceText t;
  t.text = std::move(text);
  t.left = left;
  t.baseline = baselineY;
  t.pitch = 8 * size;
  t.height = 8 * size;
  return t;
}

}  // namespace

double RoundToDecimals(double value, int decimals) {
  if (decimals < 0 || decimals > 18)
    base::RaiseFault(base::Fault::InvalidOperation,
                         "decimal places " + std::to_string(decimals) + " outside 0 to 18");
  ext scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;  // exact up to 10^18
  return store(base::RoundEven(value * scale) / scale);
}

void DrawVectorText(platform::Surface& s, std::string_view text, std::int16_t xOffset,
                    std::int16_t baselineY, double size, std::int16_t spanWidth) {
  const ext n = static_cast<ext>(text.size());
  const std::int16_t w = ToInt16(8 * n * size);
  const std::int16_t x0 = ToInt16(static_cast<ext>(spanWidth - w) / 2 + xOffset);
  s.BeginLettering(Lettering(std::string(text), x0, baselineY, size));
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::int16_t cell = ToInt16(8 * static_cast<ext>(i) * size + x0);
    if (const Glyph* g = FindGlyph(text[i])) DrawGlyph(s, *g, cell, baselineY, size);
  }
  s.EndLettering();
}

void DrawVectorNumber(platform::Surface& s, double value, std::int16_t& decimals, std::int16_t leftX,
                      std::int16_t baselineY, double size) {
  const double rounded = RoundToDecimals(value, decimals);
  const std::string text = base::NumberText(rounded, 15);
  const std::size_t n = text.size();
  if (text.find('E') != std::string::npos) decimals = ToInt16(static_cast<ext>(n));
  const std::size_t dot = text.find('.');
  const std::size_t k = dot == std::string::npos ? n : dot + 1;
  const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(decimals) + k, n);
  std::string shown = text.substr(0, count);
  for (char& ch : shown)
    if (!((ch >= '0' && ch <= '9') || ch == '.' || ch == '-' || ch == 'E')) ch = ' ';
  s.BeginLettering(Lettering(shown, leftX, baselineY, size));
  for (std::size_t j = 0; j < count; ++j) {
    const char ch = text[j];
    // Only digits, the point, the minus sign and the exponent letter are
    // drawn; the sign blank and the exponent's "+" leave their cells empty.
    const bool drawn = (ch >= '0' && ch <= '9') || ch == '.' || ch == '-' || ch == 'E';
    if (!drawn) continue;
    const std::int16_t cell = ToInt16(8 * static_cast<ext>(j) * size + leftX);
    if (const Glyph* g = FindGlyph(ch)) DrawGlyph(s, *g, cell, baselineY, size);
  }
  s.EndLettering();
}

}  // namespace plot
