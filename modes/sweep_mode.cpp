// The sweep mode: one array analysed over a range of frequencies, with its
// SWR bandwidths and, on request, the curve files and plots of the sweep.
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "modes/analysis_modes.h"
#include "modes/mode_options.h"
#include "base/number_text.h"
#include "platform/files.h"
#include "plot/xy_plot.h"

namespace cli {

namespace {

using platform::WriteOut;

std::string Padded(const std::string& s, std::size_t width) {
  return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

double RequiredNumber(const ParsedArgs& a, const std::string& name) {
  auto it = a.values.find(name);
  if (it == a.values.end()) throw UsageError{"missing option '--" + name + "'"};
  return NumberArgument(name, it->second);
}

// The band edge between point i (inside the band) and point j (outside),
// interpolated linearly in SWR.
double Crossing(const std::vector<double>& f, const std::vector<double>& swr, std::size_t in, std::size_t out,
                double limit) {
  if (!std::isfinite(swr[out])) return f[in];
  return f[in] + (limit - swr[in]) * (f[out] - f[in]) / (swr[out] - swr[in]);
}

// The band around the lowest SWR where the SWR is below limit; the ends of
// the sweep bound it.  None when the SWR never falls below limit.
std::optional<std::pair<double, double>> Bandwidth(const std::vector<double>& f, const std::vector<double>& swr,
                                                   double limit) {
  std::size_t best = 0;
  for (std::size_t i = 1; i < swr.size(); ++i)
    if (swr[i] < swr[best]) best = i;
  if (!(swr[best] < limit)) return std::nullopt;
  std::size_t lo = best, hi = best;
  while (lo > 0 && swr[lo - 1] < limit) --lo;
  while (hi + 1 < swr.size() && swr[hi + 1] < limit) ++hi;
  const double low = lo == 0 ? f[0] : Crossing(f, swr, lo, lo - 1, limit);
  const double high = hi + 1 == swr.size() ? f[hi] : Crossing(f, swr, hi, hi + 1, limit);
  return std::make_pair(low, high);
}

constexpr int kMaxSweepPoints = 2001;

// The sweep frequencies: from, from + step, ... up to to, each rounded to
// 1 Hz so that 144 + 3 * 0.1 is the 144.3 a user would type.
std::vector<double> SweepFrequencies(double from, double to, double step) {
  if (!(from > 0)) throw UsageError{"--from must be above 0 MHz"};
  if (!(step > 0)) throw UsageError{"--step must be above 0 MHz"};
  if (to < from) throw UsageError{"--to must not be below --from"};
  const double count = std::floor((to - from) / step + 1e-6) + 1;
  if (count > kMaxSweepPoints) throw UsageError{"a sweep has at most 2001 frequencies"};
  std::vector<double> f;
  for (int i = 0; i < static_cast<int>(count); ++i) f.push_back(std::round((from + i * step) * 1e6) / 1e6);
  return f;
}

struct SweepPoint {
  double frequency;
  ArrayReport report;
};

// A curve file of the sweep in the format the XY plot reads.
void WriteSweepCurveFile(const std::string& fileName, const std::string& title, const std::string& yCaption,
                         const std::string& headings, int yDecimals, const std::vector<SweepPoint>& points,
                         const std::string& z0Line, bool (*record)(const SweepPoint&, double&, double&)) {
  const int n = static_cast<int>(points.size());
  const int grid = n >= 11 ? 9 : n - 2;
  platform::OutFile out(fileName);
  out.WriteLine(".65,.7," + std::to_string(grid) + ",5,1,1,2," + std::to_string(yDecimals) + ",2,1,1,1,1,OFF");
  out.WriteLine(title);
  out.WriteLine(z0Line);
  out.WriteLine("Frequency (MHz)");
  out.WriteLine(yCaption);
  out.WriteLine(headings);
  for (const SweepPoint& p : points) {
    double y1 = 0, y2 = 0;
    if (record(p, y1, y2))
      out.WriteLine(numtext::FillTemplate("  #####.######     #####.###     #####.###", {p.frequency, y1, y2}));
  }
  out.Close();
}

// SWR (shown up to 10) and the 2:1 line.
bool SwrRecord(const SweepPoint& p, double& swr, double& line) {
  swr = p.report.swr > 10 ? 10 : p.report.swr;
  line = 2;
  return true;
}

// Maximum gain and front-to-back ratio, where the array has a pattern.
bool GainRecord(const SweepPoint& p, double& gain, double& fb) {
  if (!p.report.patternDefined) return false;
  gain = p.report.figures.maxGainDbi;
  fb = p.report.figures.frontToBackDb;
  return true;
}

std::string BandJson(const std::optional<std::pair<double, double>>& b) {
  return b ? "[" + JsonNumber(b->first) + ", " + JsonNumber(b->second) + "]" : "null";
}

std::string BandText(const std::optional<std::pair<double, double>>& b) {
  if (!b) return "none";
  return Fixed(b->first, 4) + " to " + Fixed(b->second, 4) + " MHz (" + Fixed(b->second - b->first, 4) + " MHz)";
}

std::string BandCsv(const char* name, const std::optional<std::pair<double, double>>& b) {
  return std::string(name) + "," + (b ? CsvNumber(b->first) + "," + CsvNumber(b->second) : ",") + "\n";
}

const char* ModelNameOf(const std::vector<SweepPoint>& points) {
  return analysis::ModelName(points.front().report.model);
}

std::string SweepOutput(const std::vector<SweepPoint>& points, Format format, const std::string& name, double z0) {
  std::vector<double> f, swr;
  for (const SweepPoint& p : points) {
    f.push_back(p.frequency);
    swr.push_back(p.report.swr);
  }
  const auto bw2 = Bandwidth(f, swr, 2), bw15 = Bandwidth(f, swr, 1.5);
  std::string o;
  if (format == Format::Json) {
    o = "{\n  \"array\": " + JsonString(name) + ",\n  \"model\": " + JsonString(ModelNameOf(points)) +
        ",\n  \"z0_ohm\": " + JsonNumber(z0) + ",\n  \"points\": [";
    for (std::size_t i = 0; i < points.size(); ++i) {
      const ArrayReport& r = points[i].report;
      o += std::string(i ? "," : "") + "\n    {\"frequency_mhz\": " + JsonNumber(points[i].frequency) +
           ", \"r_ohm\": " + JsonNumber(r.solution.zin.re) + ", \"x_ohm\": " + JsonNumber(r.solution.zin.im) +
           ", \"swr\": " + JsonNumber(r.swr) + ", \"max_gain_dbi\": " + OptionalJson(Figure(r, &PF::maxGainDbi)) +
           ", \"takeoff_deg\": " + OptionalJson(Figure(r, &PF::takeoffDeg)) +
           ", \"front_to_back_db\": " + OptionalJson(Figure(r, &PF::frontToBackDb)) +
           ", \"front_to_rear_db\": " + OptionalJson(Figure(r, &PF::frontToRearDb)) + "}";
    }
    o += "\n  ],\n  \"bandwidth_swr2_mhz\": " + BandJson(bw2) + ",\n  \"bandwidth_swr15_mhz\": " + BandJson(bw15) +
         "\n}\n";
  } else if (format == Format::Csv) {
    o = "model,frequency_mhz,r_ohm,x_ohm,swr,max_gain_dbi,takeoff_deg,front_to_back_db,front_to_rear_db\n";
    for (const SweepPoint& p : points) {
      const ArrayReport& r = p.report;
      o += std::string(ModelNameOf(points)) + "," + CsvNumber(p.frequency) + "," + CsvNumber(r.solution.zin.re) + "," + CsvNumber(r.solution.zin.im) + "," +
           CsvNumber(r.swr) + "," + OptionalCsv(Figure(r, &PF::maxGainDbi)) + "," +
           OptionalCsv(Figure(r, &PF::takeoffDeg)) + "," + OptionalCsv(Figure(r, &PF::frontToBackDb)) + "," +
           OptionalCsv(Figure(r, &PF::frontToRearDb)) + "\n";
    }
    o += "\nbandwidth,low_mhz,high_mhz\n" + BandCsv("swr2", bw2) + BandCsv("swr15", bw15);
  } else {
    o = "Sweep of " + name + ", SWR against " + ShortestNumber(z0) + " ohms\n";
    o += "Model: " + ModelLine(points.front().report) + "\n";
    o += "  Freq (MHz)    R (ohms)    X (ohms)       SWR  Gain (dBi)  Take-off (deg)  F/B (dB)  F/R (dB)\n";
    for (const SweepPoint& p : points) {
      const ArrayReport& r = p.report;
      o += Padded(Fixed(p.frequency, 4), 12) + Padded(Fixed(r.solution.zin.re, 3), 12) +
           Padded(Fixed(r.solution.zin.im, 3), 12) + Padded(Fixed(r.swr, 3), 10) +
           Padded(OptionalFixed(Figure(r, &PF::maxGainDbi), 2), 12) +
           Padded(OptionalFixed(Figure(r, &PF::takeoffDeg), 2), 16) +
           Padded(OptionalFixed(Figure(r, &PF::frontToBackDb), 2), 10) +
           Padded(OptionalFixed(Figure(r, &PF::frontToRearDb), 2), 10) + "\n";
    }
    o += "SWR 2:1 bandwidth    " + BandText(bw2) + "\n";
    o += "SWR 1.5:1 bandwidth  " + BandText(bw15) + "\n";
  }
  return o;
}

}  // namespace

const char* const kSweepUsage =
    "arrmodel sweep ARRAY --from MHZ --to MHZ --step MHZ [--model moment|emf] [--segments K]\n"
    "                      [--z0 OHMS] [--format text|json|csv] [--plots]";
const char* const kSweepHelp =
    "ARRAY (positions, lengths and diameters kept) analysed at each frequency from\n"
    "--from to --to in --step steps (at most 2001 frequencies), with the 2:1 and\n"
    "1.5:1 SWR bandwidths.\n\n"
    "  --z0 OHMS           reference impedance of the SWR (default 50)\n"
    "  --format FORMAT     text (default), json or csv\n"
    "  --plots             write SWEEPSWR.DAT and SWEEPGAN.DAT and their plots as PNG files\n";

int SweepMode(const ParsedArgs& a) {
  const std::string name = OneArray(a);
  const Format format = FormatArgument(a);
  const double z0 = Z0Argument(a);
  const std::vector<double> freqs =
      SweepFrequencies(RequiredNumber(a, "from"), RequiredNumber(a, "to"), RequiredNumber(a, "step"));
  const bool plots = a.Has("plots");
  const analysis::ModelChoice model = ModelArgument(a);
  if (plots && freqs.size() < 2) throw UsageError{"--plots needs at least two frequencies"};
  return Headless([&] {
    std::vector<SweepPoint> points;
    points.reserve(freqs.size());
    for (double f : freqs) points.push_back({f, Analyse(name, &f, z0, model)});
    if (plots) {
      const std::string z0Line = name + "   Z0=" + ShortestNumber(z0) + " ohms";
      WriteSweepCurveFile("SWEEPSWR.DAT", "Yagi SWR against Frequency", "SWR", "Frequency (MHz)   SWR   2:1 Line", 2,
                          points, z0Line, SwrRecord);
      WriteSweepCurveFile("SWEEPGAN.DAT", "Yagi Gain and Front-to-Back against Frequency",
                          "Gain (dBi) and F/B (dB)", "Frequency (MHz)   Gain (dBi)   F/B (dB)", 1, points, z0Line,
                          GainRecord);
      plot::XyPlot("SWEEPSWR.DAT");
      plot::XyPlot("SWEEPGAN.DAT");
    }
    WriteOut(SweepOutput(points, format, name, z0));
    return 0;
  });
}

}  // namespace cli
