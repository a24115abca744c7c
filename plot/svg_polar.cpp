#include "plot/svg_polar.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "plot/svg_document.h"
#include "plot/svg_text_boxes.h"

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

// What a label is to keep clear of: the curves, the marked directions'
// lines, and boxes (the marks' names and discs, the angle labels).
struct Obstacles {
  std::vector<std::vector<Point>> curves, marks;
  std::vector<TextBox> boxes;
};

using RadiusOf = std::function<double(double)>;

bool Drawn(const PolarCurve& c, std::size_t k) {
  return std::isfinite(c.angleDeg[k]) && std::isfinite(c.gainDbi[k]) && std::fabs(c.angleDeg[k]) <= 720;
}

// The lines of each curve, broken where a gain is missing.
std::vector<std::vector<std::vector<Point>>> CurveRuns(const PolarPlot& plot, const PolarFrame& f, const RadiusOf& radiusOf) {
  std::vector<std::vector<std::vector<Point>>> all;
  for (const PolarCurve& c : plot.curves) {
    const std::size_t n = std::min(c.angleDeg.size(), c.gainDbi.size());
    std::vector<std::vector<Point>> runs(1);
    for (std::size_t k = 0; k < n; ++k) {
      if (Drawn(c, k)) {
        runs.back().push_back(f.At(c.angleDeg[k], radiusOf(c.gainDbi[k])));
      } else if (!runs.back().empty()) {
        runs.emplace_back();
      }
    }
    all.push_back(runs);
  }
  return all;
}

// A name written by a mark: "-3 dB", "F/B", "F/R".
struct MarkText {
  std::size_t curve;
  Point at;
  std::string text;
  Anchor anchor;
};

std::vector<MarkText> MarkTexts(const PolarPlot& plot, const PolarFrame& f, const RadiusOf& radiusOf) {
  std::vector<MarkText> texts;
  for (std::size_t ci = 0; ci < plot.curves.size(); ++ci) {
    const PolarCurve& c = plot.curves[ci];
    // The first -3 dB direction of the first curve named in azimuth (in
    // elevation the figures line names them).
    if (ci == 0 && plot.cut == PolarCut::Azimuth && c.maxGainDbi && !c.halfPowerDeg.empty() &&
        std::isfinite(c.halfPowerDeg[0]))
      texts.push_back({ci, f.At(c.halfPowerDeg[0], std::min(1.0, radiusOf(*c.maxGainDbi - 3) + 0.12)), "-3 dB",
                       Anchor::Middle});
    // The rear marks named just beyond the tip of the rear lobe, the
    // second curve's name a line lower.
    const auto rear = [&](std::optional<double> a, const std::string& name, std::optional<double> db) {
      if (!a || !std::isfinite(*a)) return;
      const double r = c.maxGainDbi && db ? radiusOf(*c.maxGainDbi - *db) : 0.0;
      const Point p = f.At(*a, std::min(r + 0.07, 0.9));
      texts.push_back({ci, {p.x + 5, p.y + 4 + 12 * static_cast<double>(ci)}, name, Anchor::Start});
    };
    if (c.backDeg && c.rearDeg && std::fabs(*c.backDeg - *c.rearDeg) < 0.5) {
      rear(c.backDeg, "F/B, F/R", c.frontToBackDb);
    } else {
      rear(c.backDeg, "F/B", c.frontToBackDb);
      rear(c.rearDeg, "F/R", c.frontToRearDb);
    }
  }
  return texts;
}

// The lines and discs of the marks, as drawn below.
void MarkGeometry(const PolarPlot& plot, const PolarFrame& f, const RadiusOf& radiusOf, Obstacles& o) {
  for (const PolarCurve& c : plot.curves) {
    if (c.maxAngleDeg && std::isfinite(*c.maxAngleDeg)) {
      o.marks.push_back({f.At(*c.maxAngleDeg, 0), f.At(*c.maxAngleDeg, 1.0)});
      if (c.maxGainDbi) o.boxes.push_back(BoxAround(f.At(*c.maxAngleDeg, radiusOf(*c.maxGainDbi)), 4));
    }
    if (c.maxGainDbi)
      for (double a : c.halfPowerDeg)
        if (std::isfinite(a)) o.boxes.push_back(BoxAround(f.At(a, radiusOf(*c.maxGainDbi - 3)), 0.05 * f.radius + 1));
    for (const auto& [a, db] : {std::pair{c.backDeg, c.frontToBackDb}, std::pair{c.rearDeg, c.frontToRearDb}}) {
      if (!a || !std::isfinite(*a)) continue;
      const double r = c.maxGainDbi && db ? radiusOf(*c.maxGainDbi - *db) : 0.0;
      o.marks.push_back({f.At(*a, r), f.At(*a, 1.0)});
      o.boxes.push_back(BoxAround(f.At(*a, r), 3));
    }
  }
}

// The azimuths of the radials for the ring labels, every 5 degrees, the
// weakest first: by the largest gain of any curve within 10 degrees,
// equal ones nearest a little left of the back.
std::vector<double> WeakestFirst(const PolarPlot& plot) {
  std::vector<std::pair<double, double>> scored;  // (strongest gain near, angle)
  for (int a = 0; a < 360; a += 5) {
    double strongest = -1e300;
    for (const PolarCurve& c : plot.curves)
      for (std::size_t k = 0; k < std::min(c.angleDeg.size(), c.gainDbi.size()); ++k) {
        if (!Drawn(c, k)) continue;
        const double d = std::fabs(std::remainder(c.angleDeg[k] - a, 360.0));
        if (d <= 10) strongest = std::max(strongest, c.gainDbi[k]);
      }
    scored.push_back({strongest, a});
  }
  const auto fromPreferred = [](double a) { return std::fabs(std::remainder(a - 195, 360.0)); };
  std::stable_sort(scored.begin(), scored.end(), [&](const auto& x, const auto& y) {
    if (x.first != y.first) return x.first < y.first;
    return fromPreferred(x.second) < fromPreferred(y.second);
  });
  std::vector<double> angles;
  for (const auto& [g, a] : scored) angles.push_back(a);
  return angles;
}

// A ring's label: its text, the ring's radius (0 to 1) and, once placed,
// where it is written (centred).
struct RingLabel {
  std::string text;
  double radius = 0;
  Point at{};
};

std::vector<RingLabel> PlaceRingLabels(std::vector<RingLabel> labels, const std::vector<double>& angles,
                                       const PolarFrame& f, const Obstacles& clear) {
  const auto at = [&](const RingLabel& l, double a) {
    const Point p = f.At(a, l.radius);
    return Point{p.x, p.y + 4};
  };
  const auto boxOf = [&](const RingLabel& l, Point p) { return BoxOfText(p, l.text, kSmallFontSize, Anchor::Middle, 2); };
  const auto crosses = [](const std::vector<std::vector<Point>>& lines, const TextBox& b) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::vector<Point>& line) { return PolylineCrosses(line, b); });
  };
  const auto clearOf = [&](const TextBox& b, const std::vector<TextBox>& placed, bool ofCurves) {
    return !OverlapsAny(b, clear.boxes) && !OverlapsAny(b, placed) && !crosses(clear.marks, b) &&
           !(ofCurves && crosses(clear.curves, b));
  };
  // All along one radial.
  for (double a : angles) {
    std::vector<TextBox> placed;
    bool fits = true;
    for (const RingLabel& l : labels) {
      const TextBox b = boxOf(l, at(l, a));
      if (!clearOf(b, placed, true)) {
        fits = false;
        break;
      }
      placed.push_back(b);
    }
    if (!fits) continue;
    for (RingLabel& l : labels) l.at = at(l, a);
    return labels;
  }
  // Each where it can, the outer ring's on the weakest radial where it is
  // clear, every next one on the clear radial nearest the one before.
  std::vector<TextBox> placed;
  std::optional<double> before;
  for (RingLabel& l : labels) {
    std::optional<double> chosen;
    for (bool ofCurves : {true, false}) {
      for (double a : angles) {
        if (!clearOf(boxOf(l, at(l, a)), placed, ofCurves)) continue;
        const auto apart = [&](double x) { return std::fabs(std::remainder(x - *before, 360.0)); };
        if (!chosen || (before && apart(a) < apart(*chosen))) chosen = a;
        if (!before) break;
      }
      if (chosen) break;
    }
    const double a = chosen ? *chosen : (angles.empty() ? 195 : angles.front());
    l.at = at(l, a);
    placed.push_back(boxOf(l, l.at));
    before = a;
  }
  return labels;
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

  const auto radiusOf = [&](double g) { return PolarRadius(outer - g, plot.scale, range); };
  // What the ring labels keep clear of: the curves, the marks and their
  // names, the angle labels.
  Obstacles clear;
  const std::vector<std::vector<std::vector<Point>>> runs = CurveRuns(plot, f, radiusOf);
  for (const auto& curve : runs) clear.curves.insert(clear.curves.end(), curve.begin(), curve.end());
  const std::vector<MarkText> markTexts = MarkTexts(plot, f, radiusOf);
  for (const MarkText& m : markTexts) clear.boxes.push_back(BoxOfText(m.at, m.text, kSmallFontSize, m.anchor, 1));
  MarkGeometry(plot, f, radiusOf, clear);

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
    clear.boxes.push_back(BoxOfText(p, std::to_string(a) + "°", t.size, t.anchor, 1));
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
    if (!azimuth) {
      const std::string label = Fixed(outer - depths[i], 0) + (i == 0 ? " dBi" : "");
      Text(doc, {f.cx - r, f.cy + 14}, label, {.size = kSmallFontSize, .anchor = Anchor::Middle, .colour = kMuted});
    }
  }
  if (azimuth) {
    // Along the radial where the pattern is weakest and every label keeps
    // clear of the curves and the marks; failing one, each ring's label
    // where it keeps clear, or where it is at least clear of the marks.
    std::vector<RingLabel> labels;
    for (std::size_t i = 0; i < depths.size(); ++i)
      labels.push_back({Fixed(outer - depths[i], 0) + (i == 0 ? " dBi" : ""), PolarRadius(depths[i], plot.scale, range)});
    for (const RingLabel& l : PlaceRingLabels(labels, WeakestFirst(plot), f, clear))
      Text(doc, l.at, l.text, {.size = kSmallFontSize, .anchor = Anchor::Middle, .colour = kMuted, .halo = true});
  }
  if (!azimuth) Line(doc, f.At(0, 1), f.At(180, 1), Stroke{kInk, 0.9});

  // The curves, broken where a gain is missing, with a read-out per point.
  for (std::size_t ci = 0; ci < plot.curves.size(); ++ci) {
    const PolarCurve& c = plot.curves[ci];
    const Stroke pen{CurveColour(ci), kCurveWidth, CurveDash(ci)};
    const std::size_t n = std::min(c.angleDeg.size(), c.gainDbi.size());
    BeginGroup(doc, "curve");
    for (const std::vector<Point>& run : runs[ci]) Polyline(doc, run, pen);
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
      }
    }
    const bool same = c.backDeg && c.rearDeg && std::fabs(*c.backDeg - *c.rearDeg) < 0.5;
    const auto rearMark = [&](double a, const std::string& name, std::optional<double> db) {
      if (!std::isfinite(a)) return;
      const double r = c.maxGainDbi && db ? radiusOf(*c.maxGainDbi - *db) : 0.0;
      Line(doc, f.At(a, r), f.At(a, 1.0), Stroke{colour, 1, "1 3"});
      Circle(doc, f.At(a, r), 2.5, colour, nullptr, name + " direction " + AngleText(a));
    };
    if (same) {
      rearMark(*c.backDeg, "F/B, F/R", c.frontToBackDb);
    } else {
      if (c.backDeg) rearMark(*c.backDeg, "F/B", c.frontToBackDb);
      if (c.rearDeg) rearMark(*c.rearDeg, "F/R", c.frontToRearDb);
    }
  }

  for (const MarkText& m : markTexts)
    Text(doc, m.at, m.text, {.size = kSmallFontSize, .anchor = m.anchor, .colour = CurveColour(m.curve), .halo = true});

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
