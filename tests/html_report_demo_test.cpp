// A whole report page from sample data (the 12-element array, a pattern
// of two models, an 11-point sweep), written to the build folder as
// report_demo.html for a look in a browser; it must parse as XML and hold
// every figure.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "analysis/swr_band.h"
#include "plot/html_document.h"
#include "plot/html_tables.h"
#include "plot/svg_array.h"
#include "plot/svg_document.h"
#include "plot/svg_polar.h"
#include "plot/svg_smith.h"
#include "plot/svg_xy.h"
#include "svg_samples.h"
#include "test_support.h"
#include "xml_check.h"

namespace {

using namespace plot::svg;
using namespace plot::html;

// The band where y < limit around the lowest point, open at a sweep end (the
// sweep mode's band search).
XyBand BandBelow(const std::vector<double>& x, const std::vector<double>& y, double limit, const std::string& name) {
  const analysis::SwrBand band = *analysis::SwrBandBelow(x, y, limit);
  XyBand b;
  b.fromOpen = band.lowOpen;
  b.toOpen = band.highOpen;
  b.from = band.low;
  b.to = band.high;
  b.label = name + ": " + Fixed(b.to - b.from, 2) + " MHz" + (b.fromOpen || b.toOpen ? " or more" : "");
  return b;
}

std::string ReportPage() {
  const ArrayDrawing array = svg_samples::TwelveElements();
  const auto sweep = svg_samples::Sweep();
  HtmlPage page;
  page.title = "YAGI12.DAT at 146 MHz";
  AddHeading(page, 1, "YAGI12.DAT at 146 MHz");
  AddNote(page, "Sample data: the delivered 12-element array with a made-up pattern and sweep, to show the pictures.");

  BeginSection(page, "array");
  AddHeading(page, 2, "The array");
  AddFigure(page, ArraySvg(array), "Seen from above, to scale. Spacings and boom length in metres.");
  HtmlTable elements{"Elements", {"element", "name", "position (m)", "length (m)", "diameter"}, {}, {}};
  for (std::size_t i = 0; i < array.elements.size(); ++i) {
    const ArrayElement& e = array.elements[i];
    elements.rows.push_back({std::to_string(i + 1), ArrayElementName(array, i), Fixed(e.positionM, 4),
                             Fixed(e.lengthM, 4), Number(e.diameterM)});
  }
  elements.numeric = {true, false, true, true, true};
  AddTable(page, elements);
  EndSection(page);

  const PolarCurve az_moment = svg_samples::SampleCurve("moment model", false, 17.33, 0.05);
  const PolarCurve az_emf = svg_samples::SampleCurve("emf model", false, 17.07, 0.08);
  const PolarCurve el_moment = svg_samples::SampleCurve("moment model", true, 17.33, 0.05);
  BeginSection(page, "figures");
  AddHeading(page, 2, "Figures");
  AddLabelValueTable(page, "moment model, 50 ohm",
                     {{"Input impedance", "42.5 - j11.1 ohm"},
                      {"SWR", "1.31"},
                      {"Maximum gain", "17.33 dBi (15.18 dBd)"},
                      {"Take-off angle", Fixed(*el_moment.maxAngleDeg, 1) + "°"},
                      {"Front-to-back", Fixed(*az_moment.frontToBackDb, 2) + " dB"},
                      {"Front-to-rear", Fixed(*az_moment.frontToRearDb, 2) + " dB"}});
  EndSection(page);

  BeginSection(page, "patterns");
  AddHeading(page, 2, "Patterns");
  BeginFigureRow(page);
  PolarPlot az;
  az.title = "Azimuth pattern";
  az.subtitle = "at the take-off angle " + Fixed(*el_moment.maxAngleDeg, 1) + "°";
  az.cut = PolarCut::Azimuth;
  az.curves = {az_moment, az_emf};
  AddFigure(page, PolarSvg(az), "Azimuth 0 is the front of the array, along the boom.");
  PolarPlot el;
  el.title = "Elevation pattern";
  el.subtitle = "at azimuth 0°, over average ground";
  el.cut = PolarCut::Elevation;
  el.curves = {el_moment};
  AddFigure(page, PolarSvg(el), "Elevation above the horizon; past 90° is behind the array.");
  PolarPlot lin = az;
  lin.title = "Azimuth pattern, linear dB";
  lin.scale = PolarScale::LinearDb;
  lin.curves = {az_moment};
  AddFigure(page, PolarSvg(lin));
  EndFigureRow(page);
  EndSection(page);

  BeginSection(page, "sweep");
  AddHeading(page, 2, "Sweep 144 to 148 MHz");
  std::vector<double> f, r, x, swr, gain, fb;
  for (const auto& s : sweep)
    f.push_back(s.mhz), r.push_back(s.r), x.push_back(s.x), swr.push_back(s.swr), gain.push_back(s.gain),
        fb.push_back(s.fb);
  BeginFigureRow(page);
  XyPlot sp;
  sp.title = "SWR";
  sp.subtitle = "on 50 ohm, moment model";
  sp.xLabel = "MHz";
  sp.yLabel = "SWR";
  sp.yMin = 1;
  sp.yMax = 4;
  sp.curves = {{"moment model", f, swr, true, ""}};
  sp.referenceLines = {{2, "2:1"}, {1.5, "1.5:1"}};
  sp.bands = {BandBelow(f, swr, 2, "SWR < 2"), BandBelow(f, swr, 1.5, "SWR < 1.5")};
  AddFigure(page, XySvg(sp), "Shaded: the bands under 2:1 and 1.5:1; an open edge is the end of the sweep.");
  XyPlot rx;
  rx.title = "Input impedance";
  rx.subtitle = "moment model";
  rx.xLabel = "MHz";
  rx.yLabel = "ohm";
  rx.zeroLine = true;
  rx.curves = {{"R", f, r, true, "ohm"}, {"X", f, x, true, "ohm"}};
  AddFigure(page, XySvg(rx));
  XyPlot gp;
  gp.title = "Gain and front-to-back";
  gp.subtitle = "moment model";
  gp.xLabel = "MHz";
  gp.yLabel = "dBi, dB";
  gp.curves = {{"gain (dBi)", f, gain, true, "dBi"}, {"F/B (dB)", f, fb, true, "dB"}};
  AddFigure(page, XySvg(gp));
  SmithChart sc;
  sc.title = "Smith chart";
  sc.subtitle = "moment model";
  SmithLocus locus{"moment model", {}};
  for (std::size_t k = 0; k < sweep.size(); ++k) locus.points.push_back({r[k], x[k], f[k]});
  sc.loci = {locus};
  AddFigure(page, SmithSvg(sc));
  EndFigureRow(page);
  HtmlTable points{"Sweep points", {"MHz", "R (ohm)", "X (ohm)", "SWR", "gain (dBi)", "F/B (dB)"}, {}, {}};
  for (const auto& s : sweep)
    points.rows.push_back({Fixed(s.mhz, 1), Fixed(s.r, 1), Fixed(s.x, 1), Fixed(s.swr, 2), Fixed(s.gain, 2),
                           Fixed(s.fb, 2)});
  points.numeric = {true, true, true, true, true, true};
  AddTable(page, points);
  EndSection(page);
  return HtmlPageText(page);
}

TEST(HtmlReportDemo, BuildsAWholePageAndKeepsItAsAnArtefact) {
  std::string html;
  {
    testing_support::ScopedFpTraps traps;  // as the programs run
    html = ReportPage();
  }
  const std::string path = std::string(ARR_BINARY_DIR) + "/report_demo.html";
  std::ofstream(path, std::ios::binary) << html;
  if (!xml_check::Python3()) GTEST_SKIP() << "python3 not found on PATH; page written to " << path;
  const auto parsed = xml_check::Parse(html);
  ASSERT_TRUE(parsed.ok) << parsed.error;
  EXPECT_EQ(parsed.tags.at("svg"), 8);
  for (const char* t : {"R", "DE", "D10", "Rings in dBi, ARRL log scale (radius x 0.89 per 2 dB)", "2:1", "+j1"})
    EXPECT_TRUE(parsed.HasText(t)) << t;
}

}  // namespace
