#include "plot/svg_xy.h"

#include <algorithm>
#include <functional>
#include <cmath>

#include "plot/svg_document.h"
#include "plot/svg_ticks.h"

namespace plot::svg {

namespace {

// Data values are limited to this before they are mapped to the frame, so
// the mapping cannot overflow; anything that large is clipped anyway.
constexpr double kDataLimit = 1e200;

struct Frame {
  double left, top, width, height;
  double xLo, xHi, yLo, yHi;
  // The place of v on an axis from lo to hi (hi > lo) as a fraction,
  // limited to +-1e6 so the division cannot overflow.
  static double Fraction(double v, double lo, double hi) {
    if (!std::isfinite(v)) return 0;
    const double d = std::clamp(v, -kDataLimit, kDataLimit) - lo, span = hi - lo;
    if (std::fabs(d) > span * 1e6) return d > 0 ? 1e6 : -1e6;
    return d / span;
  }
  double Px(double x) const { return left + Fraction(x, xLo, xHi) * width; }
  double Py(double y) const { return top + height - Fraction(y, yLo, yHi) * height; }
  bool Inside(Point p) const {
    return p.x >= left - 1e-6 && p.x <= left + width + 1e-6 && p.y >= top - 1e-6 && p.y <= top + height + 1e-6;
  }
};

// The segment a-b cut to the frame (Liang-Barsky); false when none of it is
// inside.
bool ClipSegment(const Frame& f, Point& a, Point& b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  double t0 = 0, t1 = 1;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x - f.left, f.left + f.width - a.x, a.y - f.top, f.top + f.height - a.y};
  for (int i = 0; i < 4; ++i) {
    if (std::fabs(p[i]) < 1e-9) {  // parallel to this edge (in pixels)
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0) {
      if (t > t1) return false;
      t0 = std::max(t0, t);
    } else {
      if (t < t0) return false;
      t1 = std::min(t1, t);
    }
  }
  const Point a0 = a;
  if (t0 > 0) a = {a0.x + t0 * dx, a0.y + t0 * dy};
  if (t1 < 1) b = {a0.x + t1 * dx, a0.y + t1 * dy};
  return true;
}

// A number for a read-out: at most four decimals, no trailing zeros.
std::string Short(double v) { return Number(std::round(std::clamp(v, -1e15, 1e15) * 1e4) / 1e4); }

// The smallest and largest finite values of the lists.
bool Extent(const std::vector<const std::vector<double>*>& lists, double& lo, double& hi) {
  bool any = false;
  for (const auto* l : lists)
    for (double v : *l)
      if (std::isfinite(v) && std::fabs(v) <= kDataLimit) {
        if (!any || v < lo) lo = v;
        if (!any || v > hi) hi = v;
        any = true;
      }
  return any;
}


// The frame, the axis labels and the legend under the plot: a swatch (drawn
// by swatch at the legend entry's left end) and the label of every named
// series, in rows as wide as the picture; the picture's height follows.
void FrameAndLegend(SvgDocument& doc, const Frame& f, const std::string& xLabel, const std::string& yLabel,
                    const std::vector<std::string>& labels, double swatchWidth,
                    const std::function<void(std::size_t, double, double)>& swatch) {
  const Stroke frame{kInk, 0.9};
  Rect(doc, f.left, f.top, f.width, f.height, "none", 1, &frame);
  Text(doc, {f.left + f.width / 2, f.top + f.height + 36}, xLabel, {.anchor = Anchor::Middle});
  Text(doc, {16, f.top + f.height / 2}, yLabel, {.anchor = Anchor::Middle, .rotateDeg = -90});
  double lx = f.left, ly = f.top + f.height + 60;
  bool any = false;
  for (std::size_t i = 0; i < labels.size(); ++i) {
    if (labels[i].empty()) continue;
    const double w = swatchWidth + TextWidth(labels[i], kFontSize) + 18;
    if (lx > f.left && lx + w > doc.width - 8) lx = f.left, ly += 18;
    swatch(i, lx, ly);
    Text(doc, {lx + swatchWidth, ly}, labels[i]);
    lx += w;
    any = true;
  }
  doc.height = any ? ly + 12 : f.top + f.height + 48;
}

}  // namespace

std::string XySvg(const XyPlot& plot) {
  SvgDocument doc;
  doc.width = 480;
  doc.title = plot.title;
  doc.cssClass = "plot xy";
  Text(doc, {16, 22}, plot.title, {.size = kTitleFontSize, .bold = true});
  if (!plot.subtitle.empty()) Text(doc, {16, 40}, plot.subtitle, {.colour = kMuted});

  // The ranges: x from the data, y from the data and the reference lines
  // unless fixed.
  std::vector<const std::vector<double>*> xs, ys;
  for (const XyCurve& c : plot.curves) xs.push_back(&c.x), ys.push_back(&c.y);
  std::vector<const std::vector<double>*> rys;
  for (const XyCurve& c : plot.rightCurves) xs.push_back(&c.x), rys.push_back(&c.y);
  double xLo = 0, xHi = 1, yLo = 0, yHi = 1;
  Extent(xs, xLo, xHi);
  std::vector<double> refs;
  for (const XyReferenceLine& r : plot.referenceLines) refs.push_back(r.y);
  ys.push_back(&refs);
  Extent(ys, yLo, yHi);
  if (plot.yMin && std::isfinite(*plot.yMin)) yLo = std::clamp(*plot.yMin, -kDataLimit, kDataLimit);
  if (plot.yMax && std::isfinite(*plot.yMax)) yHi = std::clamp(*plot.yMax, -kDataLimit, kDataLimit);
  const AxisTicks xt = NiceTicks(xLo, xHi, 5);
  if (!(xHi - xLo > std::fabs(xLo) * 1e-12)) xLo = xt.lo, xHi = xt.hi;  // one frequency: open it
  const bool fixedY = plot.yMin && plot.yMax && yHi - yLo > std::fabs(yLo) * 1e-12;
  const AxisTicks yt = NiceTicks(yLo, yHi, 5);
  if (!fixedY) yLo = yt.lo, yHi = yt.hi;

  const double top = plot.subtitle.empty() ? 40 : 56;
  const bool right = !plot.rightCurves.empty();
  const Frame f{58, top, right ? 350.0 : 380.0, 210, xLo, xHi, yLo, yHi};
  double rLo = 0, rHi = 1;
  Extent(rys, rLo, rHi);
  const AxisTicks rt = NiceTicks(rLo, rHi, 5);
  Frame fr = f;
  fr.yLo = rt.lo, fr.yHi = rt.hi;

  // Grid and tick labels.
  const Stroke grid{kGridMinor, 0.8};
  for (double v : yt.values) {
    if (v < yLo - yt.step * 1e-6 || v > yHi + yt.step * 1e-6) continue;
    const double py = f.Py(v);
    Line(doc, {f.left, py}, {f.left + f.width, py}, grid);
    Text(doc, {f.left - 6, py + 4}, TickLabel(v, yt), {.anchor = Anchor::End});
  }
  for (double v : xt.values) {
    if (v < xLo - xt.step * 1e-6 || v > xHi + xt.step * 1e-6) continue;
    const double px = f.Px(v);
    Line(doc, {px, f.top}, {px, f.top + f.height}, grid);
    Text(doc, {px, f.top + f.height + 17}, TickLabel(v, xt), {.anchor = Anchor::Middle});
  }
  if (plot.zeroLine && yLo < 0 && yHi > 0)
    Line(doc, {f.left, f.Py(0)}, {f.left + f.width, f.Py(0)}, Stroke{kMuted, 0.9});

  // Bands, under the curves.
  const std::string bandColour = "#56B4E9";
  for (std::size_t i = 0; i < plot.bands.size(); ++i) {
    const XyBand& b = plot.bands[i];
    if (!std::isfinite(b.from) || !std::isfinite(b.to)) continue;
    double a = std::clamp(f.Px(std::min(b.from, b.to)), f.left, f.left + f.width);
    double z = std::clamp(f.Px(std::max(b.from, b.to)), f.left, f.left + f.width);
    const bool aOpen = b.from <= b.to ? b.fromOpen : b.toOpen;
    const bool zOpen = b.from <= b.to ? b.toOpen : b.fromOpen;
    Rect(doc, a, f.top, std::max(z - a, 0.5), f.height, bandColour, 0.14);
    const auto edge = [&](double px, bool open, double outward) {
      const Stroke s{"#0072B2", 1, open ? "3 3" : ""};
      Line(doc, {px, f.top}, {px, f.top + f.height}, s);
      if (!open) return;
      const double ay = f.top + f.height - 12 - 14 * static_cast<double>(i);
      Polygon(doc, {{px, ay - 4}, {px + 7 * outward, ay}, {px, ay + 4}}, "#0072B2", 1);
      Text(doc, {px - 3 * outward, ay + 4}, "open",
           {.size = kSmallFontSize - 1, .anchor = outward > 0 ? Anchor::End : Anchor::Start, .colour = "#0072B2",
            .halo = true});
    };
    edge(a, aOpen, -1);
    edge(z, zOpen, 1);
    if (!b.label.empty()) {
      const double mid = (a + z) / 2;
      const double w = TextWidth(b.label, kSmallFontSize);
      const double lx = std::clamp(mid, f.left + w / 2 + 2, f.left + f.width - w / 2 - 2);
      Text(doc, {lx, f.top + 14 + 14 * static_cast<double>(i)}, b.label,
           {.size = kSmallFontSize, .anchor = Anchor::Middle, .colour = "#004f7c", .halo = true});
    }
  }

  // Reference lines.
  for (const XyReferenceLine& r : plot.referenceLines) {
    if (!std::isfinite(r.y) || r.y < yLo || r.y > yHi) continue;
    const double py = f.Py(r.y);
    Line(doc, {f.left, py}, {f.left + f.width, py}, Stroke{kMuted, 1, "6 3"});
    Text(doc, {f.left + f.width + 4, py + 4}, r.label, {.size = kSmallFontSize, .colour = kMuted});
  }

  // The curves, clipped to the frame, with their points and read-outs.
  const auto drawCurve = [&](const XyCurve& c, std::size_t ci, const Frame& f) {
    const Stroke pen{CurveColour(ci), kCurveWidth, CurveDash(ci)};
    const std::size_t n = std::min(c.x.size(), c.y.size());
    const auto ok = [&](std::size_t k) { return std::isfinite(c.x[k]) && std::isfinite(c.y[k]); };
    BeginGroup(doc, "curve");
    std::vector<Point> run;
    for (std::size_t k = 0; k + 1 < n; ++k) {
      Point a{f.Px(c.x[k]), f.Py(c.y[k])}, b{f.Px(c.x[k + 1]), f.Py(c.y[k + 1])};
      if (!ok(k) || !ok(k + 1) || !ClipSegment(f, a, b)) {
        Polyline(doc, run, pen);
        run.clear();
        continue;
      }
      if (run.empty() || run.back().x != a.x || run.back().y != a.y) {
        Polyline(doc, run, pen);
        run = {a};
      }
      run.push_back(b);
    }
    Polyline(doc, run, pen);
    for (std::size_t k = 0; k < n; ++k) {
      if (!ok(k)) continue;
      const Point p{f.Px(c.x[k]), f.Py(c.y[k])};
      if (!f.Inside(p)) continue;
      if (c.markers) Circle(doc, p, 2.2, CurveColour(ci));
      HoverPoint(doc, p, 6,
                 (c.label.empty() ? "" : c.label + ": ") + Short(c.x[k]) + " " + plot.xLabel + ", " + Short(c.y[k]) +
                     (c.unit.empty() ? "" : " " + c.unit));
    }
    EndGroup(doc);
  };
  for (std::size_t ci = 0; ci < plot.curves.size(); ++ci) drawCurve(plot.curves[ci], ci, f);

  // The second axis: its tick labels at the right of the frame (its grid
  // would only cross the first's), its caption turned the other way.
  if (right) {
    for (double v : rt.values) {
      if (v < fr.yLo - rt.step * 1e-6 || v > fr.yHi + rt.step * 1e-6) continue;
      const double py = fr.Py(v);
      Line(doc, {fr.left + fr.width, py}, {fr.left + fr.width + 4, py}, Stroke{kInk, 0.9});
      Text(doc, {fr.left + fr.width + 7, py + 4}, TickLabel(v, rt));
    }
    Text(doc, {doc.width - 12, fr.top + fr.height / 2}, plot.yRightLabel, {.anchor = Anchor::Middle, .rotateDeg = 90});
    for (std::size_t ci = 0; ci < plot.rightCurves.size(); ++ci)
      drawCurve(plot.rightCurves[ci], plot.curves.size() + ci, fr);
  }

  std::vector<std::string> labels;
  for (const XyCurve& c : plot.curves) labels.push_back(c.label);
  for (const XyCurve& c : plot.rightCurves) labels.push_back(c.label);
  FrameAndLegend(doc, f, plot.xLabel, plot.yLabel, labels, 30, [&doc](std::size_t ci, double x, double y) {
    Line(doc, {x, y - 4}, {x + 24, y - 4}, Stroke{CurveColour(ci), kCurveWidth + 0.4, CurveDash(ci)});
  });
  return SvgText(doc);
}

std::string ScatterSvg(const ScatterPlot& plot) {
  SvgDocument doc;
  doc.width = 480;
  doc.title = plot.title;
  doc.cssClass = "plot xy scatter";
  Text(doc, {16, 22}, plot.title, {.size = kTitleFontSize, .bold = true});
  if (!plot.subtitle.empty()) Text(doc, {16, 40}, plot.subtitle, {.colour = kMuted});

  // Both ranges from the points and the marks, opened to nice ticks.
  std::vector<const std::vector<double>*> xs, ys;
  for (const ScatterSeries& s : plot.series) xs.push_back(&s.x), ys.push_back(&s.y);
  std::vector<double> mx, my;
  for (const ScatterMark& m : plot.marks) mx.push_back(m.x), my.push_back(m.y);
  xs.push_back(&mx), ys.push_back(&my);
  double xLo = 0, xHi = 1, yLo = 0, yHi = 1;
  Extent(xs, xLo, xHi);
  Extent(ys, yLo, yHi);
  const AxisTicks xt = NiceTicks(xLo, xHi, 5), yt = NiceTicks(yLo, yHi, 5);
  const double top = plot.subtitle.empty() ? 40 : 56;
  const Frame f{58, top, 380, 210, xt.lo, xt.hi, yt.lo, yt.hi};

  const Stroke grid{kGridMinor, 0.8};
  for (double v : yt.values) {
    const double py = f.Py(v);
    Line(doc, {f.left, py}, {f.left + f.width, py}, grid);
    Text(doc, {f.left - 6, py + 4}, TickLabel(v, yt), {.anchor = Anchor::End});
  }
  for (double v : xt.values) {
    const double px = f.Px(v);
    Line(doc, {px, f.top}, {px, f.top + f.height}, grid);
    Text(doc, {px, f.top + f.height + 17}, TickLabel(v, xt), {.anchor = Anchor::Middle});
  }

  for (std::size_t si = 0; si < plot.series.size(); ++si) {
    const ScatterSeries& s = plot.series[si];
    BeginGroup(doc, "points");
    for (std::size_t k = 0; k < std::min(s.x.size(), s.y.size()); ++k) {
      if (!std::isfinite(s.x[k]) || !std::isfinite(s.y[k])) continue;
      const Point p{f.Px(s.x[k]), f.Py(s.y[k])};
      if (!f.Inside(p)) continue;
      Circle(doc, p, 3.2, CurveColour(si));
      HoverPoint(doc, p, 6,
                 k < s.hints.size() && !s.hints[k].empty()
                     ? s.hints[k]
                     : (s.label.empty() ? "" : s.label + ": ") + Short(s.x[k]) + " " + plot.xLabel + ", " +
                           Short(s.y[k]) + " " + plot.yLabel);
    }
    EndGroup(doc);
  }
  for (const ScatterMark& m : plot.marks) {
    if (!std::isfinite(m.x) || !std::isfinite(m.y)) continue;
    const Point p{f.Px(m.x), f.Py(m.y)};
    if (!f.Inside(p)) continue;
    const Stroke ring{kInk, 1.2};
    Circle(doc, p, 6, "none", &ring);
    const bool right = p.x < f.left + f.width * 0.7;
    Text(doc, {p.x + (right ? 9 : -9), p.y - 7}, m.label,
         {.size = kSmallFontSize, .anchor = right ? Anchor::Start : Anchor::End, .halo = true});
  }

  std::vector<std::string> labels;
  for (const auto& series : plot.series) labels.push_back(series.label);
  FrameAndLegend(doc, f, plot.xLabel, plot.yLabel, labels, 16,
                 [&doc](std::size_t si, double x, double y) { Circle(doc, {x + 5, y - 4}, 4, CurveColour(si)); });
  return SvgText(doc);
}

}  // namespace plot::svg
