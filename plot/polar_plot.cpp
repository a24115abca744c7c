// The polar diagram of a radiation pattern file: the gain above the lowest
// gain of the file is the radius, the record's angle the polar angle (0 at
// the right, counter-clockwise).  Dotted axes through the centre carry
// ticks every 5 dB and rings of dots mark the same steps.  The azimuth file
// holds half a turn and is drawn a second time mirrored below the axis.
#include "plot/polar_plot.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/text_file.h"
#include "base/number_text.h"
#include "base/numeric.h"
#include "platform/console.h"
#include "platform/files.h"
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

constexpr int kHeaderItems = 19;  // the 14 plot parameters and the 5 text lines
constexpr int kTitleItem = 15;    // the title line of the file
constexpr std::uint16_t kAxisPattern = 0xAAAA;

// The scale of the drawing, kept in POL_PLOT.CFG.
struct PolarScale {
  double xSpanDb = 0;        // dB across the full screen width
  double ySpanDb = 0;        // dB across the full screen height
  double dbPerDivision = 0;  // between ticks and between rings
  std::int16_t tickHalfLength = 0;
  double ringDotStep = 0;    // degrees between the dots of a ring
};

// Every occurrence of what removed, scanning from the left and going on
// after each removed occurrence.
std::string RemoveAll(std::string text, const std::string& what) {
  std::string out;
  std::size_t pos = 0;
  for (;;) {
    std::size_t hit = text.find(what, pos);
    if (hit == std::string::npos) break;
    out.append(text, pos, hit - pos);
    pos = hit + what.size();
  }
  out.append(text, pos, std::string::npos);
  return out;
}

// The scale of the plot, written to POL_PLOT.CFG and read from there:
// from the file itself (readBack) or from the bytes just written.
PolarScale WriteAndReadScale(double gmin, double gmax, bool readBack) {
  const ext span = base::RoundEven(2 * std::fabs(static_cast<ext>(gmax) - gmin));
  const double xSpanDb = store(5 * static_cast<ext>(base::IntDiv(span, 5)) + 5);
  const double ySpanDb =
      store(5 * static_cast<ext>(base::IntDiv(base::RoundEven(5 * static_cast<ext>(xSpanDb) / 7), 5)) + 5);
  std::string line;
  {
    platform::OutFile out("POL_PLOT.CFG");
    for (double v : {xSpanDb, ySpanDb, 5.0, 3.0, 10.0}) {
      if (!line.empty()) line += ",";
      line += base::PlainNumber(v, 15);
    }
    out.WriteLine(line);
    out.Close();
  }
  base::TextFile f = readBack ? platform::OpenTextFile("POL_PLOT.CFG")
                                   : base::TextOfBytes("POL_PLOT.CFG", line + "\r\n");
  PolarScale sc;
  sc.xSpanDb = base::NextNumber(f);
  sc.ySpanDb = base::NextNumber(f);
  sc.dbPerDivision = base::NextNumber(f);
  sc.tickHalfLength = ToInt16(base::NextNumber(f));
  sc.ringDotStep = base::NextNumber(f);
  return sc;
}

}  // namespace

std::string PolarPlotTitle(const std::string& titleLine, const std::string& fileName) {
  std::string title = RemoveAll(titleLine, "Yagi ");
  title = RemoveAll(title, fileName == "AZIMPATT.DAT" ? "imuth" : "evation");
  title = RemoveAll(title, "ern");
  return RemoveAll(title, "  ");
}

namespace {

// The plot of the pattern file that open gives (opened once per pass).
// A batch footer (the modes' plots) takes the place of the key prompt.
void DrawPolarPlot(const std::string& fileName, const std::function<base::TextFile()>& open, bool readBack,
                   const std::string* batchFooter) {
  const bool azimuthFile = fileName == "AZIMPATT.DAT";

  // First pass: count the data lines (one text item each).
  int n = 0;
  {
    base::TextFile f = open();
    for (int i = 0; i < kHeaderItems; ++i) base::NextText(f);
    while (!base::AtEnd(f)) {
      base::NextText(f);
      n = ToInt16(static_cast<ext>(n) + 1);
      ShowRecordCount(n);
    }
  }
  // Without a single record there is no pattern to draw (and no gain range
  // to scale by).
  if (n == 0) ShowPlotWarning("WARNING!  No pattern data in " + fileName + ".");

  // Second pass: the header texts, the angles and the gains.
  std::vector<std::string> header;
  std::vector<double> angle(static_cast<std::size_t>(n)), gain(static_cast<std::size_t>(n));
  double gmin = 99999, gmax = -99999;
  {
    base::TextFile f = open();
    for (int i = 1; i <= kHeaderItems; ++i) {
      header.push_back(base::NextText(f));
      ShowRecordCount(i);
    }
    for (int i = 0; i < n; ++i) {
      angle[i] = base::NextNumber(f);
      gain[i] = base::NextNumber(f);
      base::NextText(f);  // the zero-line column
      if (gain[i] <= gmin) gmin = gain[i];
      if (gain[i] >= gmax) gmax = gain[i];
      ShowRecordCount(i + 1);
    }
  }
  for (double& g : gain) g = store(static_cast<ext>(g) - gmin);  // radius in dB

  const HardwareConfig hw = ReadHardwareConfig();
  SetUpPlotScreen(hw);
  platform::Surface& s = platform::Current().Graphics();
  const std::int16_t W = hw.screenWidth, H = hw.screenHeight;

  const std::int16_t yc = base::IntDiv(H, 2);
  const std::int16_t xc = ToInt16(static_cast<ext>(W) * c32(0.45f));

  const PolarScale sc = WriteAndReadScale(gmin, gmax, readBack);
  const double xs = store(static_cast<ext>(W) / sc.xSpanDb);  // pixels per dB
  const double ys = store(static_cast<ext>(H) / sc.ySpanDb);

  // The three lines of text; their trailing blanks take part in the
  // centring and move the words to the left.
  const double textSize = c32(1.2f);
  const std::string title = PolarPlotTitle(header[kTitleItem - 1], fileName);
  DrawVectorText(s, title + std::string(35, ' '), 1, ToInt16(static_cast<ext>(H) * c32(0.12f)), textSize, W);
  DrawVectorText(s, "MAX GAIN = " + base::CompactNumber(gmax, 4) + " DBI" + std::string(42, ' '), 1,
                 ToInt16(static_cast<ext>(H) * c32(0.17f)), textSize, W);
  DrawVectorText(s, base::CompactNumber(sc.dbPerDivision, 15) + " DB/DIV" + std::string(53, ' '), 1,
                 ToInt16(static_cast<ext>(H) * c32(0.22f)), textSize, W);
  if (!batchFooter)
    DrawVectorText(s, std::string(65, ' ') + "Any key ...", 1, ToInt16(static_cast<ext>(H) * c32(0.97f)), 1, W);
  else if (!batchFooter->empty())  // ending where the prompt ends
    DrawVectorText(s, std::string(batchFooter->size() < 76 ? 76 - batchFooter->size() : 0, ' ') + *batchFooter, 1,
                   ToInt16(static_cast<ext>(H) * c32(0.97f)), 1, W);

  // The pattern, and for the azimuth file its mirror image below the axis.
  const double radPerDeg = store(base::Atan(static_cast<ext>(1)) / 45);
  std::vector<std::int16_t> px(static_cast<std::size_t>(n)), py(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const double a = store(static_cast<ext>(angle[i]) * radPerDeg);
    px[i] = ToInt16(static_cast<ext>(xs) * gain[i] * base::Cos(static_cast<ext>(a)));
    py[i] = ToInt16(static_cast<ext>(ys) * gain[i] * base::Sin(static_cast<ext>(a)));
  }
  auto sx = [&](int i) { return ToInt16(static_cast<ext>(px[i]) + xc); };
  s.Point(sx(0), ToInt16(static_cast<ext>(yc) - py[0]));
  for (int i = 0; i < n; ++i) s.LineTo(sx(i), ToInt16(static_cast<ext>(yc) - py[i]));
  if (azimuthFile) {
    s.Point(sx(0), ToInt16(static_cast<ext>(yc) - py[0]));
    for (int i = 0; i < n; ++i) s.LineTo(sx(i), ToInt16(static_cast<ext>(yc) + py[i]));
  }

  // Horizontal axis with a tick pair every division, out to the first
  // screen edge; the number of divisions that fit sets the rings.
  const std::int16_t t = sc.tickHalfLength;
  const ext tTop = static_cast<ext>(yc) - t, tBottom = static_cast<ext>(yc) + t;
  s.Line(1, yc, W, yc, kAxisPattern);
  int j = 0;
  {
    std::int16_t xr = 0, xl = 1;
    while (xr <= W && xl >= 1) {
      const ext d = static_cast<ext>(sc.dbPerDivision) * j * xs;
      xr = ToInt16(d + xc);
      xl = ToInt16(xc - d);
      s.Line(xr, store(tTop), xr, store(tBottom));
      s.Line(xl, store(tTop), xl, store(tBottom));
      ++j;
    }
  }
  const int ringCount = j - 1;

  // Vertical axis and its ticks.
  s.Line(xc, 1, xc, H, kAxisPattern);
  {
    const ext tLeft = static_cast<ext>(xc) - t, tRight = static_cast<ext>(xc) + t;
    std::int16_t yb = 0, ya = 1;
    for (int k = 0; yb <= H && ya >= 1; ++k) {
      const ext d = static_cast<ext>(sc.dbPerDivision) * k * ys;
      yb = ToInt16(d + yc);
      ya = ToInt16(yc - d);
      s.Line(store(tLeft), yb, store(tRight), yb);
      s.Line(store(tLeft), ya, store(tRight), ya);
    }
  }

  // Rings of dots at every division of the horizontal axis.
  const std::int16_t dots = base::IntDiv(360, sc.ringDotStep);
  for (int r = 1; r <= ringCount; ++r) {
    for (int p = 1; p <= dots; ++p) {
      const double a = store(static_cast<ext>(p) * sc.ringDotStep * radPerDeg);
      const ext radius = static_cast<ext>(sc.dbPerDivision) * r;
      const std::int16_t dx = ToInt16(radius * xs * base::Cos(static_cast<ext>(a)));
      const std::int16_t dy = ToInt16(radius * ys * base::Sin(static_cast<ext>(a)));
      s.Point(ToInt16(static_cast<ext>(dx) + xc), ToInt16(static_cast<ext>(yc) - dy));
    }
  }

  FinishPlot(PolarPlotPngName(fileName), true);
}

}  // namespace

void PolarPlot(const std::string& fileName) {
  DrawPolarPlot(fileName, [&] { return platform::OpenTextFile(fileName); }, true, nullptr);
}

void PolarPlotOfBytes(const std::string& fileName, const std::string& bytes, const std::string& footer) {
  DrawPolarPlot(fileName, [&] { return base::TextOfBytes(fileName, bytes); }, false, &footer);
}

void PolarPlotOfWrittenFile(const std::string& fileName, const std::string& footer) {
  PolarPlotOfBytes(fileName, WrittenBytes(fileName), footer);
}

}  // namespace plot
