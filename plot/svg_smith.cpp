#include "plot/svg_smith.h"

#include <algorithm>
#include <cmath>

#include "plot/svg_document.h"
#include "plot/svg_text_boxes.h"
#include "plot/svg_ticks.h"

namespace plot::svg {

namespace {

// Chart centre and radius in the picture.
struct SmithFrame {
  double cx, cy, radius;
  Point At(double gr, double gi) const { return {cx + gr * radius, cy - gi * radius}; }
};

std::string Trim(double v) { return Number(std::round(v * 100) / 100); }

// A text written, its box kept so that the frequencies keep clear of it.
void Label(SvgDocument& doc, std::vector<TextBox>& taken, Point at, std::string_view text, const TextStyle& style) {
  Text(doc, at, text, style);
  taken.push_back(BoxOfText(at, text, style.size, style.anchor, 1));
}

// A point of the locus at a round frequency, between two of the sweep's.
struct FrequencyMark {
  Point at;
  std::string text;
};

// The round frequencies of a locus (the nice ticks of its range that lie
// in it), each where the locus passes it, interpolated along the line
// between the two points of the sweep around it.  `shown` points into the
// locus's own points, in their order.
std::vector<FrequencyMark> RoundFrequencies(const std::vector<std::pair<Point, const SmithPoint*>>& shown) {
  std::vector<FrequencyMark> marks;
  if (shown.empty()) return marks;
  double lo = shown.front().second->frequencyMHz, hi = lo;
  for (const auto& [p, sp] : shown) {
    if (!std::isfinite(sp->frequencyMHz)) continue;
    lo = std::isfinite(lo) ? std::min(lo, sp->frequencyMHz) : sp->frequencyMHz;
    hi = std::isfinite(hi) ? std::max(hi, sp->frequencyMHz) : sp->frequencyMHz;
  }
  if (!std::isfinite(lo) || !std::isfinite(hi)) return marks;
  const AxisTicks ticks = NiceTicks(lo, hi, 5);
  const double slack = ticks.step * 1e-6;
  for (double v : ticks.values) {
    if (v < lo - slack || v > hi + slack) continue;
    for (std::size_t k = 0; k < shown.size(); ++k) {
      const double f0 = shown[k].second->frequencyMHz;
      if (std::fabs(f0 - v) <= slack) {
        marks.push_back({shown[k].first, TickLabel(v, ticks) + " MHz"});
        break;
      }
      // Between two neighbours of the sweep only, not across a gap of the
      // locus (a point without a coefficient).
      if (k + 1 == shown.size()) break;
      if (shown[k + 1].second != shown[k].second + 1) continue;
      const double f1 = shown[k + 1].second->frequencyMHz;
      if (!((f0 < v && v < f1) || (f1 < v && v < f0))) continue;
      const double t = (v - f0) / (f1 - f0);
      const Point a = shown[k].first, b = shown[k + 1].first;
      marks.push_back({{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)}, TickLabel(v, ticks) + " MHz"});
      break;
    }
  }
  return marks;
}

}  // namespace

std::optional<std::complex<double>> SmithGamma(double rOhm, double xOhm, double z0Ohm) {
  if (!std::isfinite(rOhm) || !std::isfinite(xOhm) || !std::isfinite(z0Ohm) || !(z0Ohm > 0))
    return std::nullopt;
  // Normalised, and limited so the squares below cannot overflow; past
  // 1e100 the coefficient is 1 to every digit anyway.
  const double lim = 1e100;
  const double a = std::clamp(rOhm / z0Ohm, -lim, lim), b = std::clamp(xOhm / z0Ohm, -lim, lim);
  // G = (z - 1)/(z + 1) = ((a - 1) + jb)((a + 1) - jb) / ((a + 1)^2 + b^2)
  const double d = (a + 1) * (a + 1) + b * b;
  if (!(d > 1e-300)) return std::nullopt;
  return std::complex<double>(((a - 1) * (a + 1) + b * b) / d, 2 * b / d);
}

std::string SmithSvg(const SmithChart& chart) {
  SvgDocument doc;
  doc.width = 480;
  doc.title = chart.title;
  doc.cssClass = "plot smith";
  Text(doc, {16, 22}, chart.title, {.size = kTitleFontSize, .bold = true});
  const std::string z0 = std::isfinite(chart.z0Ohm) && chart.z0Ohm > 0 ? Trim(chart.z0Ohm) : "?";
  Text(doc, {16, 40}, (chart.subtitle.empty() ? "" : chart.subtitle + ", ") + "normalised to Z0 = " + z0 + " ohm",
       {.colour = kMuted});
  const SmithFrame f{240, 56 + 24 + 190, 190};
  std::vector<TextBox> taken;  // the texts written so far

  // Constant-resistance circles: centre r/(1+r), radius 1/(1+r).
  const Stroke grid{kGrid, 0.7};
  const Stroke axis{kInk, 0.9};
  for (double r : {0.2, 0.5, 1.0, 2.0, 5.0}) {
    const double rad = 1 / (1 + r);
    Circle(doc, f.At(r / (1 + r), 0), rad * f.radius, "none", r == 1.0 ? &axis : &grid);
    const Point p = f.At((r - 1) / (r + 1), 0);  // where it crosses the real axis on the left
    Label(doc, taken, {p.x + 2, p.y - 3}, Trim(r), {.size = kSmallFontSize - 1, .colour = kMuted, .halo = true});
  }
  // Constant-reactance arcs: centre (1, 1/x), radius 1/|x|, from G = 1 to
  // the rim point ((x^2 - 1) + 2jx)/(x^2 + 1).
  for (double x : {0.2, 0.5, 1.0, 2.0, 5.0}) {
    for (double s : {1.0, -1.0}) {
      const double xs = s * x;
      const double gr = (x * x - 1) / (x * x + 1), gi = 2 * xs / (x * x + 1);
      Arc(doc, f.At(1, 0), f.At(gr, gi), f.radius / x, false, s > 0, grid);
      const Point p = f.At(gr * 1.07, gi * 1.07);
      Label(doc, taken, {p.x, p.y + 4}, (s > 0 ? "+j" : "-j") + Trim(x),
           {.size = kSmallFontSize - 1, .anchor = gr > 0.1 ? Anchor::Start : (gr < -0.1 ? Anchor::End : Anchor::Middle),
            .colour = kMuted});
    }
  }
  Circle(doc, {f.cx, f.cy}, f.radius, "none", &axis);
  Line(doc, f.At(-1, 0), f.At(1, 0), grid);
  Label(doc, taken, {f.At(-1, 0).x - 4, f.cy + 4}, "0", {.size = kSmallFontSize - 1, .anchor = Anchor::End, .colour = kMuted});
  Label(doc, taken, {f.At(1, 0).x + 4, f.cy + 4}, "∞", {.size = kSmallFontSize, .colour = kMuted});
  // The SWR 2:1 circle.
  {
    const Stroke swr{kMuted, 1, "5 3"};
    Circle(doc, {f.cx, f.cy}, f.radius / 3, "none", &swr);
    const Point p = f.At(0.236, 0.236);  // on the 2:1 circle at 45 degrees
    Label(doc, taken, {p.x + 3, p.y - 3}, "SWR 2:1", {.size = kSmallFontSize - 1, .colour = kMuted, .halo = true});
  }

  // The lines of all loci, which the frequencies keep clear of where they can.
  std::vector<std::vector<Point>> lines;
  for (const SmithLocus& l : chart.loci) {
    lines.emplace_back();
    for (const SmithPoint& sp : l.points)
      if (auto g = SmithGamma(sp.rOhm, sp.xOhm, chart.z0Ohm)) {
        if (std::abs(*g) > 1) *g /= std::abs(*g);
        lines.back().push_back(f.At(g->real(), g->imag()));
      }
  }
  const auto crossesALocus = [&](const TextBox& box) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::vector<Point>& line) { return PolylineCrosses(line, box); });
  };

  // The loci.
  for (std::size_t li = 0; li < chart.loci.size(); ++li) {
    const SmithLocus& l = chart.loci[li];
    const std::string& colour = CurveColour(li);
    std::vector<Point> run;
    std::vector<std::pair<Point, const SmithPoint*>> shown;
    const auto flush = [&] {
      Polyline(doc, run, Stroke{colour, kCurveWidth, CurveDash(li)});
      run.clear();
    };
    BeginGroup(doc, "curve");
    for (const SmithPoint& sp : l.points) {
      auto g = SmithGamma(sp.rOhm, sp.xOhm, chart.z0Ohm);
      if (!g) {
        flush();
        continue;
      }
      if (std::abs(*g) > 1) *g /= std::abs(*g);  // negative resistance: on the rim
      const Point p = f.At(g->real(), g->imag());
      run.push_back(p);
      shown.push_back({p, &sp});
    }
    flush();
    for (std::size_t k = 0; k < shown.size(); ++k) {
      const auto& [p, sp] = shown[k];
      Circle(doc, p, 2.4, colour);
      const std::string freq = Number(std::round(sp->frequencyMHz * 1000) / 1000) + " MHz";
      HoverPoint(doc, p, 6,
                 (l.label.empty() ? "" : l.label + ": ") + freq + ", Z = " + Fixed(sp->rOhm, 1) +
                     (sp->xOhm < 0 ? " - j" : " + j") + Fixed(std::fabs(sp->xOhm), 1) + " ohm");
    }
    // The round frequencies, each marked on the locus and written beside
    // it: away from the chart's centre where there is room, else at
    // another side (clear of the loci where it can be), else left out.
    for (const FrequencyMark& m : RoundFrequencies(shown)) {
      const Stroke ring{colour, 1.2};
      Circle(doc, m.at, 3.6, "none", &ring);
      const double dx = m.at.x - f.cx, dy = m.at.y - f.cy, len = std::hypot(dx, dy);
      const double ux = len > 1 ? dx / len : 0.7, uy = len > 1 ? dy / len : -0.7;
      std::optional<std::pair<Point, Anchor>> spot;
      for (bool overCurves : {false, true}) {
        for (double turn : {0.0, 0.5, -0.5, 1.0, -1.0, 1.5, -1.5, 2.0}) {
          for (double dist : {10.0, 18.0, 26.0}) {
            const double c = std::cos(turn * 1.5707963267948966), sn = std::sin(turn * 1.5707963267948966);
            const double vx = ux * c - uy * sn, vy = ux * sn + uy * c;
            const Anchor anchor = vx > 0.3 ? Anchor::Start : (vx < -0.3 ? Anchor::End : Anchor::Middle);
            const Point t{m.at.x + vx * dist, m.at.y + vy * dist + 4};
            const TextBox box = BoxOfText(t, m.text, kSmallFontSize, anchor, 1.5);
            if (OverlapsAny(box, taken) || BoxesOverlap(box, BoxAround(m.at, 4))) continue;
            if (!overCurves && crossesALocus(box)) continue;
            spot = {t, anchor};
            taken.push_back(box);
            break;
          }
          if (spot) break;
        }
        if (spot) break;
      }
      if (spot)
        Text(doc, spot->first, m.text, {.size = kSmallFontSize, .anchor = spot->second, .colour = colour, .halo = true});
    }
    EndGroup(doc);
  }

  // Legend.
  double y = f.cy + f.radius + 34;
  for (std::size_t li = 0; li < chart.loci.size(); ++li) {
    if (chart.loci[li].label.empty()) continue;
    Line(doc, {16, y - 4}, {40, y - 4}, Stroke{CurveColour(li), kCurveWidth + 0.4, CurveDash(li)});
    Text(doc, {48, y}, chart.loci[li].label);
    y += 18;
  }
  doc.height = y + 4;
  return SvgText(doc);
}

}  // namespace plot::svg
