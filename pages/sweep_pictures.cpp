#include "pages/sweep_pictures.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/result_text.h"
#include "plot/svg_document.h"
#include "plot/svg_smith.h"
#include "plot/svg_xy.h"

namespace pages {

namespace {

namespace svg = plot::svg;

constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

// One value of every point of a series; a gap where the array has no
// gain pattern.
template <typename Value>
std::vector<double> Values(const SweepSeries& s, Value value) {
  std::vector<double> v;
  for (const analysis::ArrayReport* r : s.reports) v.push_back(value(*r));
  return v;
}

std::vector<double> Swr(const SweepSeries& s) {
  return Values(s, [](const analysis::ArrayReport& r) { return r.swr; });
}

std::string Prefixed(const std::vector<SweepSeries>& series, const SweepSeries& s, const std::string& name) {
  return series.size() > 1 ? s.label + ": " + name : name;
}

std::string Models(const std::vector<SweepSeries>& series) {
  std::string m;
  for (const SweepSeries& s : series) m += (m.empty() ? "" : ", ") + s.label;
  return m;
}

svg::XyBand Band(const SweepBand& b, const std::string& name) {
  svg::XyBand x;
  x.from = b.low;
  x.to = b.high;
  x.fromOpen = b.lowOpen;
  x.toOpen = b.highOpen;
  x.label = name + ": " + base::Fixed(b.high - b.low, 3) + " MHz" + (b.lowOpen || b.highOpen ? " or more" : "");
  return x;
}

}  // namespace

std::string SweepSwrSvg(const std::vector<SweepSeries>& series, double z0) {
  svg::XyPlot p;
  p.title = "SWR";
  p.subtitle = "on " + base::ShortestNumber(z0) + " ohms, " + Models(series);
  p.xLabel = "Frequency (MHz)";
  p.yLabel = "SWR";
  double top = 1;
  for (const SweepSeries& s : series) {
    const std::vector<double> swr = Swr(s);
    for (double v : swr)
      if (std::isfinite(v)) top = std::max(top, v);
    p.curves.push_back({s.label, s.frequencies, swr, true, ""});
  }
  p.yMin = 1;
  p.yMax = std::clamp(std::ceil(top - 1e-9), 3.0, 5.0);
  p.referenceLines = {{2, "2:1"}, {1.5, "1.5:1"}};
  if (!series.empty()) {
    if (series.front().swr2) p.bands.push_back(Band(*series.front().swr2, "SWR < 2"));
    if (series.front().swr15) p.bands.push_back(Band(*series.front().swr15, "SWR < 1.5"));
  }
  return svg::XySvg(p);
}

std::string SweepImpedanceSvg(const std::vector<SweepSeries>& series) {
  svg::XyPlot p;
  p.title = "Input impedance";
  p.subtitle = Models(series);
  p.xLabel = "Frequency (MHz)";
  p.yLabel = "Ohms";
  p.zeroLine = true;
  for (const SweepSeries& s : series) {
    p.curves.push_back({Prefixed(series, s, "R"), s.frequencies,
                        Values(s, [](const analysis::ArrayReport& r) { return r.solution.zin.re; }), true, "ohm"});
    p.curves.push_back({Prefixed(series, s, "X"), s.frequencies,
                        Values(s, [](const analysis::ArrayReport& r) { return r.solution.zin.im; }), true, "ohm"});
  }
  return svg::XySvg(p);
}

std::string SweepGainSvg(const std::vector<SweepSeries>& series) {
  // Gain on the left axis, front-to-back on the right, each over the nice
  // range of its own values: a gain that changes by a few tenths of a dB
  // stays visible beside a front-to-back ratio that changes by ten.
  svg::XyPlot p;
  p.title = "Gain and front-to-back";
  p.subtitle = Models(series);
  p.xLabel = "Frequency (MHz)";
  p.yLabel = "Gain (dBi)";
  p.yRightLabel = "F/B (dB)";
  for (const SweepSeries& s : series) {
    p.curves.push_back({Prefixed(series, s, "gain (dBi)"), s.frequencies,
                        Values(s, [](const analysis::ArrayReport& r) { return r.patternDefined ? r.figures.maxGainDbi : kNone; }),
                        true, "dBi"});
    p.rightCurves.push_back(
        {Prefixed(series, s, "F/B (dB)"), s.frequencies,
         Values(s, [](const analysis::ArrayReport& r) { return r.patternDefined ? r.figures.frontToBackDb : kNone; }), true,
         "dB"});
  }
  return svg::XySvg(p);
}

std::string SweepSmithSvg(const std::vector<SweepSeries>& series, double z0) {
  svg::SmithChart c;
  c.title = "Smith chart";
  c.subtitle = "input impedance, " + Models(series);
  c.z0Ohm = z0;
  for (const SweepSeries& s : series) {
    svg::SmithLocus l{s.label, {}};
    for (std::size_t k = 0; k < s.reports.size(); ++k)
      l.points.push_back({s.reports[k]->solution.zin.re, s.reports[k]->solution.zin.im, s.frequencies[k]});
    c.loci.push_back(l);
  }
  return svg::SmithSvg(c);
}

}  // namespace pages
