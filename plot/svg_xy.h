// Curves against a common x axis (frequency), with a legend, horizontal
// reference lines and shaded bands: the SWR, R and X, and gain and F/B
// plots of a sweep.
//
//   XyPlot p;
//   p.title = "SWR"; p.xLabel = "Frequency (MHz)"; p.yLabel = "SWR";
//   p.yMin = 1; p.yMax = 5;                       // fixed axis, curves clipped
//   p.curves.push_back({"moment model", mhz, swr});
//   p.referenceLines = {{2, "2:1"}, {1.5, "1.5:1"}};
//   p.bands.push_back({144.1, 146.0, "SWR < 2: 1.9 MHz", false, true});
//   std::string svg = XySvg(p);
//
// The axes take nice ticks (1, 2 or 5 times a power of ten) around the
// data, or the fixed ends given.  Curves are clipped to the frame; a value
// that is not finite (an infinite SWR) breaks the curve there.  A band is
// shaded between its edges; an edge that is only the end of the sweep (the
// band may go on beyond it) is drawn dashed with an arrow and "open".  The
// legend, under the plot, names every curve that has a label.  With
// rightCurves the plot has a second y axis at the right for them.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace plot::svg {

struct XyCurve {
  std::string label;       // legend text
  std::vector<double> x;   // ascending x (frequency)
  std::vector<double> y;   // same length; not finite: a gap
  bool markers = true;     // a dot at every point
  std::string unit;        // of y, in the hover read-out ("ohm", "dB", "")
};

struct XyReferenceLine {
  double y = 0;
  std::string label;  // written at the right end, for example "2:1"
};

struct XyBand {
  double from = 0, to = 0;  // x of the edges
  std::string label;        // written in the band, for example "SWR < 2: 3.1 MHz"
  bool fromOpen = false;    // the lower edge is the start of the sweep
  bool toOpen = false;      // the upper edge is the end of the sweep
};

struct XyPlot {
  std::string title;
  std::string subtitle;
  std::string xLabel, yLabel;
  std::vector<XyCurve> curves;
  std::vector<XyReferenceLine> referenceLines;
  std::vector<XyBand> bands;
  std::optional<double> yMin, yMax;  // fixed axis ends (else from the data)
  bool zeroLine = false;             // a darker line at y = 0 (reactance)
  // Curves of a second quantity on an axis of its own at the right, with
  // its own nice range from their data (gain on the left, F/B on the
  // right); they take the colours after those of `curves`.
  std::vector<XyCurve> rightCurves;
  std::string yRightLabel;
};

std::string XySvg(const XyPlot& plot);

// Points without lines: each series a class of points in one colour with
// its swatch in the legend (a third quantity shown by classes of colour),
// and marks, points ringed and named on the plot.
//
//   ScatterPlot s;
//   s.xLabel = "F/B (dB)"; s.yLabel = "Gain (dBi)";
//   s.series.push_back({"SWR < 1.5", fb, gain, hints});
//   s.marks.push_back({21.3, 7.9, "result"});
//   std::string svg = ScatterSvg(s);
struct ScatterSeries {
  std::string label;
  std::vector<double> x, y;        // same length; a point not finite is left out
  std::vector<std::string> hints;  // read-out of each point (empty: x and y)
};

struct ScatterMark {
  double x = 0, y = 0;
  std::string label;
};

struct ScatterPlot {
  std::string title;
  std::string subtitle;
  std::string xLabel, yLabel;
  std::vector<ScatterSeries> series;
  std::vector<ScatterMark> marks;
};

std::string ScatterSvg(const ScatterPlot& plot);

}  // namespace plot::svg
