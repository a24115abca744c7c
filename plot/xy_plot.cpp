// The rectangular plot of a curve file: frame, dotted grid, numbered axes,
// title, parameter line, captions and up to six curves in their own line
// patterns.  Everything but the screen configuration comes from the file:
// its first line sets the proportions, grid, number formats, text sizes,
// curve count and pause flag; five text lines follow, then the records.
#include "plot/xy_plot.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/text_file.h"
#include "base/number_text.h"
#include "base/numeric.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/platform.h"
#include "plot/plot_config.h"
#include "plot/vector_text.h"

namespace plot {

namespace {

using base::c32;
using base::ext;
using base::store;
using base::ToInt16;

// The first line of a curve file: how the XY plot is to be drawn.
struct PlotSpec {
  double heightFraction = 0;
  double widthFraction = 0;
  std::int16_t xGridLines = 0;
  std::int16_t yGridLines = 0;
  double xNumberSize = 0;
  double yNumberSize = 0;
  std::int16_t xDecimals = 0;
  std::int16_t yDecimals = 0;
  std::int16_t curveCount = 0;
  double titleSize = 0;
  double subtitleSize = 0;
  double xCaptionSize = 0;
  double yCaptionSize = 0;
  std::string pauseFlag;
};

constexpr int kMaxCurves = 6;
constexpr std::uint16_t kGridPattern = 0xAAAA;
constexpr std::uint16_t kCurvePattern[kMaxCurves] = {0xFFFF, 0xF0F0, 0xFF00, 0xCCCC, 0x2492, 0xFF00};

PlotSpec ReadPlotSpec(base::TextFile& f) {
  PlotSpec p;
  p.heightFraction = base::NextNumber(f);
  p.widthFraction = base::NextNumber(f);
  p.xGridLines = ToInt16(base::NextNumber(f));
  p.yGridLines = ToInt16(base::NextNumber(f));
  p.xNumberSize = base::NextNumber(f);
  p.yNumberSize = base::NextNumber(f);
  p.xDecimals = ToInt16(base::NextNumber(f));
  p.yDecimals = ToInt16(base::NextNumber(f));
  p.curveCount = ToInt16(base::NextNumber(f));
  p.titleSize = base::NextNumber(f);
  p.subtitleSize = base::NextNumber(f);
  p.xCaptionSize = base::NextNumber(f);
  p.yCaptionSize = base::NextNumber(f);
  p.pauseFlag = base::NextText(f);
  return p;
}

// The limits, in their order, with the 32-bit constants of the program.
void ApplyLimits(PlotSpec& p) {
  const double k09 = c32(0.9f), k02 = c32(0.2f), k05 = c32(0.5f);
  if (p.heightFraction > k09) p.heightFraction = k09;
  if (p.heightFraction < k02) p.heightFraction = k02;
  if (p.widthFraction > k09) p.widthFraction = k09;
  for (std::int16_t* g : {&p.xGridLines, &p.yGridLines}) {
    if (*g > 25) *g = 25;
    if (*g < 0) *g = 0;
  }
  for (double* s : {&p.xNumberSize, &p.yNumberSize}) {
    if (*s < k05) *s = k05;
    if (*s > 5) *s = 5;
  }
  for (std::int16_t* d : {&p.xDecimals, &p.yDecimals}) {
    if (*d < 0) *d = 0;
    if (*d > 4) *d = 4;
  }
  double* textSizes[] = {&p.titleSize, &p.subtitleSize, &p.xCaptionSize, &p.yCaptionSize};
  for (double* s : textSizes)
    if (*s < k05) *s = k05;
  for (double* s : textSizes)
    if (*s > 5) *s = 5;
}

// Number of characters of the whole-number part of v in number text.
std::int16_t WholeLength(double v) {
  return ToInt16(static_cast<ext>(base::NumberText(std::trunc(v), 15).size()));
}

// The plot of the curve file that open gives (opened once per pass).
// A batch footer (the modes' plots) takes the place of the key prompt.
void DrawXyPlot(const std::string& fileName, const std::function<base::TextFile()>& open,
                const std::string* batchFooter) {
  const HardwareConfig hw = ReadHardwareConfig();
  const std::int16_t W = hw.screenWidth, H = hw.screenHeight;

  // First pass: the curve count, the texts and the extremes of the data.
  std::int16_t curveCount = 0;
  std::string title, subtitle, xCaption, yCaption;
  std::int16_t n = 0;
  double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
  {
    base::TextFile f = open();
    for (int i = 1; i <= 13; ++i) {
      double v = base::NextNumber(f);
      if (i == 9) curveCount = ToInt16(v);
    }
    // A record holds x and one value per curve; without at least one curve
    // (or with more than the six line patterns) the file cannot be drawn.
    if (curveCount < 1 || curveCount > kMaxCurves) ShowPlotWarning("WARNING!  Curve count must be 1 to 6.");
    base::NextText(f);  // the pause flag
    title = base::NextText(f);
    subtitle = base::NextText(f);
    xCaption = base::NextText(f);
    yCaption = base::NextText(f);
    base::NextText(f);  // the column headings are not drawn
    while (!base::AtEnd(f)) {
      n = ToInt16(ext(n) + 1);
      ShowRecordCount(n);
      double x = base::NextNumber(f);
      if (n == 1) xmin = xmax = x;
      if (x >= xmax) xmax = x;
      if (x <= xmin) xmin = x;
      for (int k = 1; k <= curveCount; ++k) {
        double y = base::NextNumber(f);
        if (n == 1 && k == 1) ymin = ymax = y;
        if (y >= ymax) ymax = y;
        if (y <= ymin) ymin = y;
      }
    }
  }
  // Margins, so that the curves keep clear of the frame.
  ymax = store(ymax > 0 ? ymax * static_cast<ext>(c32(1.1f)) : ymax * static_cast<ext>(c32(0.9f)));
  ymin = store(ymin > 0 ? ymin * static_cast<ext>(c32(0.9f)) : ymin * static_cast<ext>(c32(1.1f)));

  // Second pass: the plot parameters and the data tables.
  PlotSpec spec;
  std::vector<double> xs;
  std::vector<std::vector<double>> ys;
  {
    base::TextFile f = open();
    spec = ReadPlotSpec(f);
    ApplyLimits(spec);
    curveCount = spec.curveCount;
    if (curveCount < 1 || curveCount > kMaxCurves) ShowPlotWarning("WARNING!  Curve count must be 1 to 6.");
    for (int i = 0; i < 5; ++i) base::NextText(f);
    xs.reserve(static_cast<std::size_t>(n));
    ys.assign(static_cast<std::size_t>(curveCount), {});
    for (auto& col : ys) col.reserve(static_cast<std::size_t>(n));
    std::int16_t count = 0;
    while (!base::AtEnd(f)) {
      count = ToInt16(ext(count) + 1);
      ShowRecordCount(count);
      xs.push_back(base::NextNumber(f));
      for (int k = 0; k < curveCount; ++k) ys[static_cast<std::size_t>(k)].push_back(base::NextNumber(f));
    }
  }

  // Checks: the x column must start at its minimum and end at its maximum,
  // and span something.  A file without records spans nothing.
  if (!xs.empty() && (xs.front() != xmin || xs.back() != xmax))
    ShowPlotWarning("WARNING!  X data are not monotonic.");
  const double dx = store(ext(xmax) - xmin);
  const double dy = store(ext(ymax) - ymin);
  if (xs.empty() || dx == 0) ShowPlotWarning("WARNING!  Error in X data.");

  // Layout: the plot area is cut into whole grid divisions.
  const std::int16_t xDiv = ToInt16(ext(spec.xGridLines) + 1);
  const std::int16_t yDiv = ToInt16(ext(spec.yGridLines) + 1);
  std::int16_t Wp = ToInt16(ext(W) * spec.widthFraction);
  std::int16_t Hp = ToInt16(ext(H) * spec.heightFraction);
  const std::int16_t gx = ToInt16(ext(Wp) / xDiv);
  const std::int16_t gy = ToInt16(ext(Hp) / yDiv);
  Wp = ToInt16(ext(xDiv) * gx);
  Hp = ToInt16(ext(yDiv) * gy);
  const std::int16_t x0 = ToInt16(ext(W) * (1 - ext(spec.widthFraction)) / 2);
  const std::int16_t y0 = ToInt16(ext(H) * (1 - ext(spec.heightFraction)) / 2);
  const std::int16_t x1 = ToInt16(ext(Wp) + x0);
  const std::int16_t y1 = ToInt16(ext(Hp) + y0);

  SetUpPlotScreen(hw);
  platform::Surface& s = platform::Current().Graphics();

  s.Box(x0, y0, x1, y1);

  // Vertical grid with its ticks, and the x-axis numbers under it.
  for (int i = 1; i <= spec.xGridLines; ++i) {
    const std::int16_t x = ToInt16(ext(gx) * i + x0);
    s.Line(x, store(y1 - 3 * ext(spec.xNumberSize)), x,
           store(y1 + 3 * ext(spec.xNumberSize)));
    s.Line(x, y0, x, y1, kGridPattern);
  }
  {
    const std::int16_t yn = ToInt16(ext(spec.xNumberSize) * 10 + y1 + 4);
    const double step = store((ext(xmax) - xmin) / xDiv);
    for (int i = 1; i <= spec.xGridLines + 2; ++i) {
      const double v = RoundToDecimals(store(xmin + static_cast<ext>(i - 1) * step), spec.xDecimals);
      const std::int16_t len = WholeLength(v);
      const std::int16_t xn = ToInt16(x0 - 5 * static_cast<ext>(spec.xDecimals + len) * spec.xNumberSize +
                                      ext(gx) * (i - 1));
      DrawVectorNumber(s, v, spec.xDecimals, xn, yn, spec.xNumberSize);
    }
  }

  // Horizontal grid with its ticks, and the y-axis numbers beside it.
  for (int i = 1; i <= spec.yGridLines; ++i) {
    const std::int16_t y = ToInt16(ext(gy) * i + y0);
    s.Line(store(x0 - 3 * ext(spec.yNumberSize)), y,
           store(x0 + 3 * ext(spec.yNumberSize)), y);
    s.Line(x0, y, ToInt16(static_cast<ext>(x0) + Wp), y, kGridPattern);
  }
  {
    const double step = store((ext(ymax) - ymin) / yDiv);
    for (int i = 1; i <= spec.yGridLines + 2; ++i) {
      const double v = RoundToDecimals(store(ymax - step * static_cast<ext>(i - 1)), spec.yDecimals);
      const std::int16_t len = WholeLength(v);
      const std::int16_t xn =
          ToInt16(x0 - 5 * ext(spec.yNumberSize) * (6 + len + spec.yDecimals));
      const std::int16_t yn = ToInt16(ext(gy) * (i - 1) + y0 + 4 * ext(spec.yNumberSize));
      DrawVectorNumber(s, v, spec.yDecimals, xn, yn, spec.yNumberSize);
    }
  }

  // Curves.  With every y value equal (dy = 0) the curve is drawn flat
  // through the middle of the plot area.
  auto X = [&](double x) { return store(Wp * ((ext(x) - xmin) / dx) + x0); };
  auto Y = [&](double y) {
    if (dy == 0) return store(ext(Hp) / 2 + y0);
    return store(Hp * ((ext(ymax) - y) / dy) + y0);
  };
  const std::size_t records = xs.size();
  for (int k = 0; k < curveCount; ++k) {
    const std::vector<double>& col = ys[static_cast<std::size_t>(k)];
    s.Point(x0, Y(col[0]));
    for (std::size_t i = 1; i < records; ++i) s.LineTo(X(xs[i]), Y(col[i]), kCurvePattern[k]);
  }

  // Texts, centred on the screen width.
  DrawVectorText(s, title, 0, ToInt16(y0 - ext(spec.titleSize) * 35), spec.titleSize, W);
  DrawVectorText(s, subtitle, 0, ToInt16(y0 - ext(spec.titleSize) * 20), spec.subtitleSize, W);
  DrawVectorText(s, xCaption, 0, ToInt16(ext(Hp) + y0 + ext(spec.xCaptionSize) * 36),
                 spec.xCaptionSize, W);
  DrawVectorText(s, "Y AXIS - " + yCaption, 0, ToInt16(y0 - ext(spec.titleSize) * 6),
                 spec.yCaptionSize, W);

  const bool wait = spec.pauseFlag == "ON";
  if (batchFooter)
    DrawVectorText(s, *batchFooter, 0, ToInt16(ext(H) * c32(0.98f)), 1, W);
  else if (wait)
    DrawVectorText(s, "Any key...", ToInt16(ext(W) * c32(0.38f)),
                   ToInt16(ext(H) * c32(0.98f)), 1, W);
  FinishPlot(XyPlotPngName(fileName), wait);
}

}  // namespace

void XyPlot(const std::string& fileName) {
  DrawXyPlot(fileName, [&] { return platform::OpenTextFile(fileName); }, nullptr);
}

void XyPlotOfBytes(const std::string& fileName, const std::string& bytes, const std::string& footer) {
  DrawXyPlot(fileName, [&] { return base::TextOfBytes(fileName, bytes); }, &footer);
}

void XyPlotOfWrittenFile(const std::string& fileName, const std::string& footer) {
  XyPlotOfBytes(fileName, WrittenBytes(fileName), footer);
}

}  // namespace plot
