#include "plot/svg_polar.h"

#include <algorithm>
#include <cmath>

#include "plot/svg_document.h"

namespace plot::svg {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Where the picture lies: the centre of the rings and the outer radius.
struct PolarFrame {
  PolarCut cut;
  double cx, cy, radius;
  Point At(double angleDeg, double r) const {
    const double a = angleDeg * kPi / 180;
    if (cut == PolarCut::Azimuth) return {cx + r * radius * std::sin(a), cy - r * radius * std::cos(a)};
    return {cx + r * radius * std::cos(a), cy - r * radius * std::sin(a)};
  }
};

// The rings below the outer one, in dB below it.
std::vector<double> RingDepths(PolarScale scale, double rangeDb) {
  if (scale == PolarScale::ArrlLog) return {0, 3, 6, 10, 20, 30};
  const double step = rangeDb < 25 ? 5 : 10;
  std::vector<double> d;
  for (double v = 0; v < rangeDb - 1e-9; v += step) d.push_back(v);
  return d;
}

std::string AngleText(double a) {
  if (!std::isfinite(a)) return "-";
  return Fixed(a, std::fabs(a - std::round(a)) < 0.005 ? 0 : 1) + "°";
}

double ClampRange(double rangeDb) {
  if (!std::isfinite(rangeDb)) return 40;
  return std::clamp(rangeDb, 10.0, 100.0);
}

// The outer ring in dBi: the largest finite gain rounded up to a whole dB
// (log scale) or to a whole ring step (linear).
double OuterRing(const PolarPlot& plot) {
  bool any = false;
  double top = 0;
  for (const PolarCurve& c : plot.curves)
    for (double g : c.gainDbi)
      if (std::isfinite(g) && std::fabs(g) < 1e6 && (!any || g > top)) top = g, any = true;
  if (!any) return 0;
  if (plot.scale == PolarScale::ArrlLog) return std::ceil(top - 1e-9);
  const double step = ClampRange(plot.linearRangeDb) < 25 ? 5 : 10;
  return std::ceil(top / step - 1e-9) * step;
}

// The figures of one curve as the two lines written under the plot.
std::vector<std::string> FigureLines(const PolarCurve& c, PolarCut cut) {
  std::string first = c.label.empty() ? std::string("pattern") : c.label;
  if (c.maxGainDbi) {
    first += ": max " + Fixed(*c.maxGainDbi, 2) + " dBi";
    if (c.maxAngleDeg)
      first += cut == PolarCut::Elevation ? ", take-off " + AngleText(*c.maxAngleDeg)
                                          : " at azimuth " + AngleText(*c.maxAngleDeg);
  }
  std::string second;
  const auto add = [&](const std::string& s) { second += (second.empty() ? "" : ", ") + s; };
  if (c.frontToBackDb) add("F/B " + Fixed(*c.frontToBackDb, 2) + " dB");
  if (c.frontToRearDb) add("F/R " + Fixed(*c.frontToRearDb, 2) + " dB");
  if (!c.halfPowerDeg.empty()) {
    std::string edges;
    for (double a : c.halfPowerDeg) edges += (edges.empty() ? "" : " and ") + AngleText(a);
    add("-3 dB at " + edges);
  }
  std::vector<std::string> lines{first};
  if (!second.empty()) lines.push_back(second);
  return lines;
}

}  // namespace

std::string PolarScaleName(PolarScale scale) {
  return scale == PolarScale::ArrlLog ? "ARRL log scale (radius x 0.89 per 2 dB)" : "linear dB scale";
}

double PolarRadius(double dbBelowMax, PolarScale scale, double linearRangeDb) {
  if (!std::isfinite(dbBelowMax)) return 0;
  const double d = std::clamp(dbBelowMax, 0.0, 200.0);
  if (scale == PolarScale::ArrlLog) return std::pow(0.89, d / 2);
  const double range = ClampRange(linearRangeDb);
  return d >= range ? 0 : 1 - d / range;
}

std::string PolarSvg(const PolarPlot& plot) {
  const bool azimuth = plot.cut == PolarCut::Azimuth;
  const double range = ClampRange(plot.linearRangeDb);
  const double outer = OuterRing(plot);

  SvgDocument doc;
  doc.width = 480;
  doc.title = plot.title;
  doc.cssClass = "plot polar";
  const double top = plot.subtitle.empty() ? 30 : 48;
  PolarFrame f{plot.cut, 240, 0, azimuth ? 170.0 : 196.0};
  f.cy = top + 24 + f.radius;
  double y = f.cy + (azimuth ? f.radius + 34 : 40);

  Text(doc, {16, 22}, plot.title, {.size = kTitleFontSize, .bold = true});
  if (!plot.subtitle.empty()) Text(doc, {16, 40}, plot.subtitle, {.colour = kMuted});

  // Angle spokes and their labels.
  const Stroke grid{kGrid, 0.7};
  const Stroke minor{kGridMinor, 0.7};
  const int spokeStep = azimuth ? 30 : 15;
  for (int a = 0; a < (azimuth ? 360 : 181); a += spokeStep) {
    Line(doc, f.At(a, 0), f.At(a, 1), a % 90 == 0 ? grid : minor);
    Point p = f.At(a, 1.07);
    TextStyle t{.size = kSmallFontSize, .anchor = Anchor::Middle, .colour = kMuted};
    if (!azimuth && a == 0) t.anchor = Anchor::Start, p = f.At(0, 1.02);
    if (!azimuth && a == 180) t.anchor = Anchor::End, p = f.At(180, 1.02);
    p.y += 4;
    if (!azimuth && (a == 0 || a == 180)) p.y = f.cy - 4;
    Text(doc, p, std::to_string(a) + "°", t);
  }

  // Rings and their labels in dBi.
  const std::vector<double> depths = RingDepths(plot.scale, range);
  for (std::size_t i = 0; i < depths.size(); ++i) {
    const double r = PolarRadius(depths[i], plot.scale, range) * f.radius;
    const Stroke ring = i == 0 ? Stroke{kInk, 0.9} : grid;
    if (azimuth)
      Circle(doc, {f.cx, f.cy}, r, "none", &ring);
    else
      Arc(doc, {f.cx + r, f.cy}, {f.cx - r, f.cy}, r, false, false, ring);
    const std::string label = Fixed(outer - depths[i], 0) + (i == 0 ? " dBi" : "");
    if (azimuth) {
      // Along a ray just left of the back, clear of the rear marks (which
      // are named to the right of their lines).
      const Point p = f.At(195, r / f.radius);
      Text(doc, {p.x - 3, p.y + 4}, label, {.size = kSmallFontSize, .anchor = Anchor::End, .colour = kMuted, .halo = true});
    } else {
      Text(doc, {f.cx - r, f.cy + 14}, label, {.size = kSmallFontSize, .anchor = Anchor::Middle, .colour = kMuted});
    }
  }
  if (!azimuth) Line(doc, f.At(0, 1), f.At(180, 1), Stroke{kInk, 0.9});

  const auto radiusOf = [&](double g) { return PolarRadius(outer - g, plot.scale, range); };

  // The curves, broken where a gain is missing, with a read-out per point.
  for (std::size_t ci = 0; ci < plot.curves.size(); ++ci) {
    const PolarCurve& c = plot.curves[ci];
    const Stroke pen{CurveColour(ci), kCurveWidth, CurveDash(ci)};
    const std::size_t n = std::min(c.angleDeg.size(), c.gainDbi.size());
    std::vector<Point> run;
    BeginGroup(doc, "curve");
    for (std::size_t k = 0; k <= n; ++k) {
      const bool ok = k < n && std::isfinite(c.angleDeg[k]) && std::isfinite(c.gainDbi[k]) &&
                      std::fabs(c.angleDeg[k]) <= 720;
      if (ok) {
        run.push_back(f.At(c.angleDeg[k], radiusOf(c.gainDbi[k])));
      } else {
        Polyline(doc, run, pen);
        run.clear();
      }
    }
    const std::size_t stride = n > 400 ? (n + 399) / 400 : 1;
    for (std::size_t k = 0; k < n; k += stride)
      if (std::isfinite(c.angleDeg[k]) && std::isfinite(c.gainDbi[k]) && std::fabs(c.angleDeg[k]) <= 720)
        HoverPoint(doc, f.At(c.angleDeg[k], radiusOf(c.gainDbi[k])), 4,
                   (c.label.empty() ? "" : c.label + ": ") + (azimuth ? "azimuth " : "elevation ") +
                       AngleText(c.angleDeg[k]) + ", " + Fixed(c.gainDbi[k], 2) + " dBi");
    EndGroup(doc);
  }

  // The marked directions of each curve.
  for (std::size_t ci = 0; ci < plot.curves.size(); ++ci) {
    const PolarCurve& c = plot.curves[ci];
    const std::string& colour = CurveColour(ci);
    const Stroke mark{colour, 1, "4 3"};
    if (c.maxAngleDeg && std::isfinite(*c.maxAngleDeg)) {
      Line(doc, f.At(*c.maxAngleDeg, 0), f.At(*c.maxAngleDeg, 1.0), mark);
      if (c.maxGainDbi)
        Circle(doc, f.At(*c.maxAngleDeg, radiusOf(*c.maxGainDbi)), 3.5, colour, nullptr,
               "max " + Fixed(*c.maxGainDbi, 2) + " dBi at " + AngleText(*c.maxAngleDeg));
    }
    if (c.maxGainDbi) {
      const double r3 = radiusOf(*c.maxGainDbi - 3);
      for (std::size_t k = 0; k < c.halfPowerDeg.size(); ++k) {
        const double a = c.halfPowerDeg[k];
        if (!std::isfinite(a)) continue;
        const Stroke tick{colour, 1.6};
        Line(doc, f.At(a, r3 - 0.05), f.At(a, r3 + 0.05), tick);
        Circle(doc, f.At(a, r3), 3, kBackground, &tick, "-3 dB at " + AngleText(a));
        if (k == 0 && ci == 0 && azimuth) {  // in elevation the figures line names them
          const Point p = f.At(a, std::min(1.0, r3 + 0.12));
          Text(doc, p, "-3 dB", {.size = kSmallFontSize, .anchor = Anchor::Middle, .colour = colour, .halo = true});
        }
      }
    }
    const bool same = c.backDeg && c.rearDeg && std::fabs(*c.backDeg - *c.rearDeg) < 0.5;
    const auto rearMark = [&](double a, const std::string& name, std::optional<double> db) {
      if (!std::isfinite(a)) return;
      const double r = c.maxGainDbi && db ? radiusOf(*c.maxGainDbi - *db) : 0.0;
      Line(doc, f.At(a, r), f.At(a, 1.0), Stroke{colour, 1, "1 3"});
      Circle(doc, f.At(a, r), 2.5, colour, nullptr, name + " direction " + AngleText(a));
      // Named just beyond the tip of the rear lobe, the second curve's name
      // a line lower.
      const Point p = f.At(a, std::min(r + 0.07, 0.9));
      Text(doc, {p.x + 5, p.y + 4 + 12 * static_cast<double>(ci)}, name,
           {.size = kSmallFontSize, .colour = colour, .halo = true});
    };
    if (same) {
      rearMark(*c.backDeg, "F/B, F/R", c.frontToBackDb);
    } else {
      if (c.backDeg) rearMark(*c.backDeg, "F/B", c.frontToBackDb);
      if (c.rearDeg) rearMark(*c.rearDeg, "F/R", c.frontToRearDb);
    }
  }

  // The figures of each curve, its swatch serving as the legend.
  for (std::size_t ci = 0; ci < plot.curves.size(); ++ci) {
    const std::vector<std::string> lines = FigureLines(plot.curves[ci], plot.cut);
    Line(doc, {16, y - 4}, {40, y - 4}, Stroke{CurveColour(ci), kCurveWidth + 0.4, CurveDash(ci)});
    for (std::size_t k = 0; k < lines.size(); ++k) {
      Text(doc, {48, y}, lines[k], {.size = k == 0 ? kFontSize : kSmallFontSize + 1, .colour = k == 0 ? kInk : kMuted});
      y += 17;
    }
    y += 4;
  }
  Text(doc, {16, y + 2}, "Rings in dBi, " + PolarScaleName(plot.scale) +
                             (plot.scale == PolarScale::LinearDb ? ", " + Fixed(range, 0) + " dB range" : ""),
       {.size = kSmallFontSize, .colour = kMuted});
  doc.height = y + 14;
  return SvgText(doc);
}

}  // namespace plot::svg
