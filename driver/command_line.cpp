/*
 * Runs the non-interactive modes: an array's analysis, a frequency sweep, a NEC deck or the
 * self-check table, each printed as one finished string. RunAnalysisCommand finds the mode in the
 * table of Modes(), parses the remaining arguments and calls the mode's run function. That
 * function checks its arguments first, while a UsageError can still become status 2, and then
 * works inside Headless. The report, sweep and nec modes take their numbers from Analyse, and the
 * output functions only read the ArrayReport it returns.
 */
#include "driver/command_line.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <type_traits>
#include <vector>

#include "driver/array_file.h"
#include "driver/command_options.h"
#include "driver/nec_export.h"
#include "driver/number_text.h"
#include "driver/numeric.h"
#include "driver/program_flow.h"
#include "driver/results_report.h"
#include "model/parallel.h"
#include "model/self_checks.h"
#include "model/ground.h"
#include "patterns/far_field.h"
#include "patterns/pattern_figures.h"
#include "platform/data_files.h"
#include "platform/fault.h"
#include "platform/files.h"
#include "platform/headless.h"
#include "plot/xy_plot.h"

namespace cli {

namespace {

using platform::WriteOut;

// ------------------------------------------------------------ analysis

// One array analysed as a run analyses it, with the figures of the report.
struct ArrayReport {
  arrayfile::ArraySpec spec;
  model::GroundIndex ground;
  model::Solution solution;
  patterns::PatternInputs inputs;
  // When false, figures keeps its default values and must not be read; output code tests this flag
  // or goes through Figure and Beamwidth.
  bool patternDefined = false;
  patterns::PatternFigures figures;
  // The reference impedance in ohms that swr was computed against, kept so that a report can name
  // it.
  double z0 = 50;
  double swr = 0;
};

// Read the array (at frequencyMHz when given) and run the computing stages.
ArrayReport Analyse(const std::string& name, const double* frequencyMHz, double z0) {
  // The interactive reader asks again for a name it cannot open; here that
  // is the end.  Only a file that can be read is handed to the reader.
  if (!platform::ReadFileBytes(name)) platform::RaiseFault(platform::Fault::FileNotFound, name);
  ArrayReport r;
  // The file is read afresh on each call, so a sweep point never starts from a spec altered for
  // the point before it.
  const arrayfile::ReadOutcome outcome = frequencyMHz ? arrayfile::ReadArrayFileAt(name, *frequencyMHz, r.spec)
                                                      : arrayfile::ReadArrayFile(name, r.spec);
  if (outcome != arrayfile::ReadOutcome::Ok)
    platform::RaiseFault(platform::Fault::BadInput, name + ": the file is empty");
  // The order is fixed: the pattern inputs need the ground and the solution, and the figures need
  // the pattern inputs.
  r.ground = flow::GroundOf(r.spec);
  r.solution = flow::AnalyseArray(r.spec);
  r.inputs = flow::MakePatternInputs(r.spec, r.ground, r.solution);
  r.patternDefined = patterns::PatternDefined(r.inputs);
  if (r.patternDefined) r.figures = patterns::ComputePatternFigures(r.inputs);
  r.z0 = z0;
  // The SWR needs only the input impedance and z0, so it is computed even when there is no
  // pattern.
  r.swr = patterns::StandingWaveRatio(r.solution.zin, z0);
  return r;
}

// ------------------------------------------------------------ output helpers

std::string Fixed(double v, int decimals) {
  // Minus infinity and NaN both print as the dash that OptionalFixed uses for a missing figure.
  if (!std::isfinite(v)) return v > 0 ? "inf" : "-";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

// Right-aligns s: 14.0000 in a width of 12 gets five blanks before it. Text as wide as the column
// or wider is returned uncut, so a long number shifts the line rather than losing digits.
std::string Padded(const std::string& s, std::size_t width) {
  return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

// A missing figure and a non-finite one both come out as null, since JsonNumber covers the second
// case.
std::string OptionalJson(const std::optional<double>& v) { return v ? JsonNumber(*v) : "null"; }
std::string OptionalCsv(const std::optional<double>& v) { return v ? ShortestNumber(*v) : ""; }
std::string OptionalFixed(const std::optional<double>& v, int decimals) { return v ? Fixed(*v, decimals) : "-"; }
// A number that is not finite leaves its field empty, which keeps the column count the same.
std::string CsvNumber(double v) { return std::isfinite(v) ? ShortestNumber(v) : ""; }

// A figure of the pattern: none when the array has no gain pattern.
std::optional<double> Figure(const ArrayReport& r, double patterns::PatternFigures::*field) {
  // Returning the default values of figures here would let them pass for computed results.
  if (!r.patternDefined) return std::nullopt;
  return r.figures.*field;
}
// Like Figure, but for fields that are optional themselves: the result is empty when there is no
// pattern, and also when the pattern has no such beamwidth.
std::optional<double> Beamwidth(const ArrayReport& r, std::optional<double> patterns::PatternFigures::*field) {
  if (!r.patternDefined) return std::nullopt;
  return r.figures.*field;
}

using PF = patterns::PatternFigures;

// ------------------------------------------------------------ report output

// One line of the text report: the label in a 21-column field, the value.
std::string Line(const std::string& label, const std::string& value) {
  // The label "SWR (50 ohms)" has 13 characters and gets 8 blanks. A label of 21 or more, possible
  // with a long --z0 number, still gets one blank, so it never runs into the value.
  return label + std::string(label.size() < 21 ? 21 - label.size() : 1, ' ') + value + "\n";
}

// Tests patternDefined once and then reads the figures directly, where the JSON and CSV versions
// fetch each one through Figure or Beamwidth.
std::string ReportText(const ArrayReport& r, const std::string& name) {
  const auto& s = r.spec;
  const model::Complex z = r.solution.zin;
  std::string t = "Array " + name + "\n";
  t += Line("Frequency", ShortestNumber(s.frequencyMHz) + " MHz");
  t += Line("Elements", std::to_string(s.elementCount));
  t += Line("Ground", model::IsFreeSpace(r.ground)
                          ? std::string("free space")
                          : "conductivity " + ShortestNumber(s.conductivity) + " mhos/m, dielectric constant " +
                                ShortestNumber(s.dielectricConstant) + ", height " + ShortestNumber(s.height) + " m");
  // The sign goes before the j and the size after it: 25.3 and -12.5 print as 25.300 - j12.500
  // ohms. Without fabs a negative reactance would show its minus twice.
  t += Line("Input impedance", Fixed(z.re, 3) + (z.im < 0 ? " - j" : " + j") + Fixed(std::fabs(z.im), 3) + " ohms");
  t += Line("SWR (" + ShortestNumber(r.z0) + " ohms)", Fixed(r.swr, 3));
  if (r.patternDefined) {
    const PF& f = r.figures;
    t += Line("Maximum gain", Fixed(f.maxGainDbi, 2) + " dBi (" + Fixed(f.maxGainDbd, 2) + " dBd) at " +
                                  Fixed(f.takeoffDeg, 2) + " deg take-off");
    t += Line("Front-to-back", Fixed(f.frontToBackDb, 2) + " dB");
    t += Line("Front-to-rear", Fixed(f.frontToRearDb, 2) + " dB");
    // Either beamwidth can be missing even when the pattern exists, and then shows as a dash.
    t += Line("Beamwidth (-3 dB)", "azimuth " + OptionalFixed(f.beamwidthAzimuthDeg, 2) + " deg, elevation " +
                                       OptionalFixed(f.beamwidthElevationDeg, 2) + " deg");
  } else {
    t += Line("Gain pattern", "none: the array takes no input power");
  }
  t += "\nBase currents\n";
  t += "  Elem. No.     Mag (mA)     Phase (deg)     Percent\n";
  // Elements are numbered from 1, so the loop includes elementCount itself.
  for (int e = 1; e <= s.elementCount; ++e) {
    const report::ElementFigures c = report::CurrentFigures(r.solution, e);
    // The four groups of # take the four values in order, so template, values and the heading
    // above must be changed together.
    t += numtext::FillTemplate("     ###         ###.##       ####.##         ###.##",
                               {double(e), numeric::store(1000 * static_cast<numeric::ext>(c.magnitude)),
                                c.relativePhase, c.percent}) +
         "\n";
  }
  return t;
}

// Scales to milliamperes with the same arithmetic as the text table, so all formats start from one
// stored value. JSON and CSV then write its full digits, while the text rounds to two decimals.
double MagnitudeMa(const report::ElementFigures& c) {
  return numeric::store(1000 * static_cast<numeric::ext>(c.magnitude));
}

// The keys are the same in every report: a figure that does not exist is written as null rather
// than left out, and pattern_defined says whether the pattern figures were computed.
std::string ReportJson(const ArrayReport& r, const std::string& name) {
  const auto& s = r.spec;
  std::string j = "{\n";
  j += "  \"array\": " + JsonString(name) + ",\n";
  j += "  \"frequency_mhz\": " + JsonNumber(s.frequencyMHz) + ",\n";
  j += "  \"elements\": " + std::to_string(s.elementCount) + ",\n";
  j += "  \"conductivity_mhos_per_m\": " + JsonNumber(s.conductivity) + ",\n";
  j += "  \"dielectric_constant\": " + JsonNumber(s.dielectricConstant) + ",\n";
  j += "  \"height_m\": " + JsonNumber(s.height) + ",\n";
  // One operand has to be a std::string, because two character pointers cannot be added.
  j += std::string("  \"free_space\": ") + (model::IsFreeSpace(r.ground) ? "true" : "false") + ",\n";
  j += "  \"impedance\": {\"r_ohm\": " + JsonNumber(r.solution.zin.re) + ", \"x_ohm\": " +
       JsonNumber(r.solution.zin.im) + "},\n";
  j += "  \"z0_ohm\": " + JsonNumber(r.z0) + ",\n";
  j += "  \"swr\": " + JsonNumber(r.swr) + ",\n";
  j += std::string("  \"pattern_defined\": ") + (r.patternDefined ? "true" : "false") + ",\n";
  j += "  \"max_gain_dbi\": " + OptionalJson(Figure(r, &PF::maxGainDbi)) + ",\n";
  j += "  \"max_gain_dbd\": " + OptionalJson(Figure(r, &PF::maxGainDbd)) + ",\n";
  j += "  \"takeoff_deg\": " + OptionalJson(Figure(r, &PF::takeoffDeg)) + ",\n";
  j += "  \"front_to_back_db\": " + OptionalJson(Figure(r, &PF::frontToBackDb)) + ",\n";
  j += "  \"front_to_rear_db\": " + OptionalJson(Figure(r, &PF::frontToRearDb)) + ",\n";
  j += "  \"beamwidth_azimuth_deg\": " + OptionalJson(Beamwidth(r, &PF::beamwidthAzimuthDeg)) + ",\n";
  j += "  \"beamwidth_elevation_deg\": " + OptionalJson(Beamwidth(r, &PF::beamwidthElevationDeg)) + ",\n";
  j += "  \"currents\": [";
  for (int e = 1; e <= s.elementCount; ++e) {
    const report::ElementFigures c = report::CurrentFigures(r.solution, e);
    // The comma goes before each object except the first, so none follows the last one, which JSON
    // would not allow.
    j += std::string(e > 1 ? "," : "") + "\n    {\"element\": " + std::to_string(e) +
         ", \"magnitude_ma\": " + JsonNumber(MagnitudeMa(c)) + ", \"phase_deg\": " + JsonNumber(c.relativePhase) +
         ", \"percent\": " + JsonNumber(c.percent) + "}";
  }
  j += "\n  ]\n}\n";
  return j;
}

// Builds two tables with a blank line between them: a single row for the whole array, then one row
// per element. The first row has 13 fields in every case, some of them empty when figures are
// missing.
std::string ReportCsv(const ArrayReport& r) {
  const auto& s = r.spec;
  std::string c =
      "frequency_mhz,elements,r_ohm,x_ohm,z0_ohm,swr,max_gain_dbi,max_gain_dbd,takeoff_deg,front_to_back_db,"
      "front_to_rear_db,beamwidth_azimuth_deg,beamwidth_elevation_deg\n";
  // Only its position ties a value to its column name, so this order must follow the header above.
  c += CsvNumber(s.frequencyMHz) + "," + std::to_string(s.elementCount) + "," + CsvNumber(r.solution.zin.re) + "," +
       CsvNumber(r.solution.zin.im) + "," + CsvNumber(r.z0) + "," + CsvNumber(r.swr) + "," +
       OptionalCsv(Figure(r, &PF::maxGainDbi)) + "," + OptionalCsv(Figure(r, &PF::maxGainDbd)) + "," +
       OptionalCsv(Figure(r, &PF::takeoffDeg)) + "," + OptionalCsv(Figure(r, &PF::frontToBackDb)) + "," +
       OptionalCsv(Figure(r, &PF::frontToRearDb)) + "," + OptionalCsv(Beamwidth(r, &PF::beamwidthAzimuthDeg)) +
       "," + OptionalCsv(Beamwidth(r, &PF::beamwidthElevationDeg)) + "\n";
  c += "\nelement,magnitude_ma,phase_deg,percent\n";
  for (int e = 1; e <= s.elementCount; ++e) {
    const report::ElementFigures f = report::CurrentFigures(r.solution, e);
    c += std::to_string(e) + "," + CsvNumber(MagnitudeMa(f)) + "," + CsvNumber(f.relativePhase) + "," +
         CsvNumber(f.percent) + "\n";
  }
  return c;
}

// ------------------------------------------------------------ common options

enum class Format { Text, Json, Csv };

// A missing --format means text. The words are matched exactly, so JSON in capitals is an error.
Format FormatArgument(const ParsedArgs& a) {
  auto it = a.values.find("format");
  if (it == a.values.end() || it->second == "text") return Format::Text;
  if (it->second == "json") return Format::Json;
  if (it->second == "csv") return Format::Csv;
  throw UsageError{"invalid format '" + it->second + "' (text, json or csv)"};
}

// The fallback is returned unchecked; text from the command line goes through NumberArgument,
// which throws UsageError when it is malformed or out of range.
double OptionalNumber(const ParsedArgs& a, const std::string& name, double fallback) {
  auto it = a.values.find(name);
  return it == a.values.end() ? fallback : NumberArgument(name, it->second);
}

// ParseArgs does not know which options a mode cannot do without, so the mode has to ask for those
// through this function.
double RequiredNumber(const ParsedArgs& a, const std::string& name) {
  auto it = a.values.find(name);
  if (it == a.values.end()) throw UsageError{"missing option '--" + name + "'"};
  return NumberArgument(name, it->second);
}

double Z0Argument(const ParsedArgs& a) {
  const double z0 = OptionalNumber(a, "z0", 50);
  // Infinity was already refused by NumberArgument. The test is written as a negation so that a
  // NaN would fail it too.
  if (!(z0 > 0)) throw UsageError{"--z0 must be above 0 ohms"};
  return z0;
}

// The reference points into a and is valid only as long as a is; the modes copy it into a string
// of their own.
const std::string& OneArray(const ParsedArgs& a) {
  if (a.positional.size() != 1) throw UsageError{a.positional.empty() ? "missing ARRAY" : "only one ARRAY may be given"};
  return a.positional[0];
}

// Azimuth of the elevation cut and take-off angle of the azimuth cut, with
// the ranges the interactive prompts accept.
struct Cuts {
  // hasTakeoff tells an angle given as 0, which is valid, from one left out. The default for a
  // missing angle comes from the analysis, which has not run yet when the options are read.
  bool hasAzimuth = false, hasTakeoff = false;
  double azimuth = 0, takeoff = 0;
};

Cuts CutArguments(const ParsedArgs& a) {
  Cuts c;
  c.hasAzimuth = a.values.count("azimuth") > 0;
  c.hasTakeoff = a.values.count("takeoff") > 0;
  c.azimuth = OptionalNumber(a, "azimuth", 0);
  c.takeoff = OptionalNumber(a, "takeoff", 0);
  // The limits themselves are allowed. The fallback 0 passes both tests, so an option left out
  // cannot fail here.
  if (c.azimuth > 90 || c.azimuth < -90) throw UsageError{"--azimuth must be -90 to 90 degrees"};
  if (c.takeoff < 0 || c.takeoff > 89) throw UsageError{"--takeoff must be 0 to 89 degrees"};
  return c;
}

// The default take-off angle of the azimuth cut: that of the maximum gain,
// within the range the take-off prompt accepts.
double DefaultTakeoff(const ArrayReport& r) {
  // Without a pattern there is no maximum to aim at, so the angle is 0. With one, an angle of 90
  // becomes 89.
  if (!r.patternDefined) return 0;
  return r.figures.takeoffDeg > 89 ? 89 : r.figures.takeoffDeg;
}

// Run body on the headless platform with the data folder of the modes.
template <typename Body>
int Headless(Body&& body) {
  // Set before the body runs, because the body may need data files from this folder.
  platform::SetDataFolder(platform::InstalledDataFolder());
  using F = std::remove_reference_t<Body>;
  // The lambda captures nothing, so it can serve as a plain function; it turns the pointer back
  // into the callable and calls it. The callable is a temporary of the mode function, so it has to
  // be called before RunHeadless returns.
  return platform::RunHeadless([](void* c) { return (*static_cast<F*>(c))(); }, &body);
}

// ------------------------------------------------------------ modes

int ReportMode(const ParsedArgs& a) {
  // The arguments are checked before Headless starts, so a wrong one is reported before any file
  // is read or written.
  const std::string name = OneArray(a);
  const Format format = FormatArgument(a);
  const double z0 = Z0Argument(a);
  const Cuts cuts = CutArguments(a);
  const bool files = a.Has("files"), plots = a.Has("plots");
  return Headless([&] {
    const ArrayReport r = Analyse(name, nullptr, z0);
    // The files of an interactive run given the same answers.
    if (files || plots) {
      // --plots writes the files too, even without --files. The current files have to be written
      // before PlotCurrentFiles runs.
      report::WriteCurrentReport(r.solution, r.spec.elementCount);
      if (plots) flow::PlotCurrentFiles();
      // Without a pattern only the current files are written. A --takeoff on the command line wins
      // over the angle of the maximum gain.
      if (r.patternDefined)
        flow::PatternFilesAndPlots(r.inputs, cuts.azimuth, cuts.hasTakeoff ? cuts.takeoff : DefaultTakeoff(r), plots);
    }
    // Written last, after the files and plots.
    WriteOut(format == Format::Json ? ReportJson(r, name) : format == Format::Csv ? ReportCsv(r) : ReportText(r, name));
    return 0;
  });
}

// The band edge between point i (inside the band) and point j (outside),
// interpolated linearly in SWR.
double Crossing(const std::vector<double>& f, const std::vector<double>& swr, std::size_t in, std::size_t out,
                double limit) {
  // An infinite or NaN SWR outside the band gives no line to interpolate on, so the edge is the
  // last point inside.
  if (!std::isfinite(swr[out])) return f[in];
  // With 1.8 at 14.1 MHz inside, 2.2 at 14.0 MHz outside and a limit of 2, the edge is 14.1 + 0.2
  // * (-0.1) / 0.4 = 14.05. The frequency difference carries its own sign, so the formula serves
  // both edges. The divisor is above 0, because the inside SWR is below limit and the outside one
  // is not.
  return f[in] + (limit - swr[in]) * (f[out] - f[in]) / (swr[out] - swr[in]);
}

// The band around the lowest SWR where the SWR is below limit; the ends of
// the sweep bound it.  None when the SWR never falls below limit.
std::optional<std::pair<double, double>> Bandwidth(const std::vector<double>& f, const std::vector<double>& swr,
                                                   double limit) {
  // The lists must not be empty; SweepFrequencies returns at least one point. On equal SWR the
  // lower frequency stays the best, as the test below is strict.
  std::size_t best = 0;
  for (std::size_t i = 1; i < swr.size(); ++i)
    if (swr[i] < swr[best]) best = i;
  // A lowest SWR of exactly 2 gives no band for limit 2.
  if (!(swr[best] < limit)) return std::nullopt;
  // Widen from the best point while the neighbours stay below limit. Only this unbroken run
  // counts, so a second dip beyond a peak is left out. For SWR 2.2, 1.8, 1.4, 2.4 and limit 2,
  // best is 2, lo stops at 1 and hi stays at 2.
  std::size_t lo = best, hi = best;
  while (lo > 0 && swr[lo - 1] < limit) --lo;
  while (hi + 1 < swr.size() && swr[hi + 1] < limit) ++hi;
  // Nothing is known beyond the ends of the sweep, so there the end frequency is the edge and the
  // real band may be wider.
  const double low = lo == 0 ? f[0] : Crossing(f, swr, lo, lo - 1, limit);
  const double high = hi + 1 == swr.size() ? f[hi] : Crossing(f, swr, hi, hi + 1, limit);
  return std::make_pair(low, high);
}

// Each frequency costs a full analysis, and the results are all held in memory until the output.
// The number is repeated in the error message and in the help of sweep, so change them together.
constexpr int kMaxSweepPoints = 2001;

// The sweep frequencies: from, from + step, ... up to to, each rounded to
// 1 Hz so that 144 + 3 * 0.1 is the 144.3 a user would type.
std::vector<double> SweepFrequencies(double from, double to, double step) {
  if (!(from > 0)) throw UsageError{"--from must be above 0 MHz"};
  if (!(step > 0)) throw UsageError{"--step must be above 0 MHz"};
  if (to < from) throw UsageError{"--to must not be below --from"};
  // The small addition keeps the end point when the division falls just short: 2.9999999999 still
  // counts as 3 steps, which makes 4 frequencies. When step does not divide the range, the last
  // frequency stays below to: 14 to 14.25 by 0.1 gives 14, 14.1 and 14.2.
  const double count = std::floor((to - from) / step + 1e-6) + 1;
  // Compared as a double, before the cast to int, so a tiny step with a huge or infinite quotient
  // is refused instead of overflowing.
  if (count > kMaxSweepPoints) throw UsageError{"a sweep has at most 2001 frequencies"};
  std::vector<double> f;
  // Each value is computed from the start and not from the one before, so rounding errors do not
  // add up.
  for (int i = 0; i < static_cast<int>(count); ++i) f.push_back(std::round((from + i * step) * 1e6) / 1e6);
  return f;
}

// One analysis of the sweep. The points are kept in rising order of frequency, and Bandwidth
// relies on neighbours in the list being neighbours in frequency.
struct SweepPoint {
  double frequency;
  ArrayReport report;
};

// A curve file of the sweep in the format the XY plot reads.
void WriteSweepCurveFile(const std::string& fileName, const std::string& title, const std::string& yCaption,
                         const std::string& headings, int yDecimals, const std::vector<SweepPoint>& points,
                         const std::string& z0Line, bool (*record)(const SweepPoint&, double&, double&)) {
  const int n = static_cast<int>(points.size());
  // Five points give 3, eleven or more give 9. With fewer than two points the number would be
  // negative, which SweepMode rules out before it gets here.
  const int grid = n >= 11 ? 9 : n - 2;
  platform::OutFile out(fileName);
  // The header is six lines in a fixed order: this one, the title, z0Line, the two captions and
  // the headings. In this first line only grid and yDecimals vary.
  out.WriteLine(".65,.7," + std::to_string(grid) + ",5,1,1,2," + std::to_string(yDecimals) + ",2,1,1,1,1,OFF");
  out.WriteLine(title);
  out.WriteLine(z0Line);
  out.WriteLine("Frequency (MHz)");
  out.WriteLine(yCaption);
  out.WriteLine(headings);
  for (const SweepPoint& p : points) {
    // record may decline a point, which then gets no line at all; writing the zeros would draw a
    // false dip in the curve.
    double y1 = 0, y2 = 0;
    if (record(p, y1, y2))
      out.WriteLine(numtext::FillTemplate("  #####.######     #####.###     #####.###", {p.frequency, y1, y2}));
  }
  // Closed here because SweepMode next hands the file to XyPlot by name.
  out.Close();
}

// SWR (shown up to 10) and the 2:1 line.
bool SwrRecord(const SweepPoint& p, double& swr, double& line) {
  // The cap also turns an infinite SWR into 10. It applies only to the plot: the printed table and
  // the bandwidths use the full value.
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
  // The width comes from the unrounded edges, so its last digit can differ from the difference of
  // the two printed ones.
  return Fixed(b->first, 4) + " to " + Fixed(b->second, 4) + " MHz (" + Fixed(b->second - b->first, 4) + " MHz)";
}

std::string BandCsv(const char* name, const std::optional<std::pair<double, double>>& b) {
  // Without a band the row is swr2 and two empty fields, so it keeps its three columns.
  return std::string(name) + "," + (b ? CsvNumber(b->first) + "," + CsvNumber(b->second) : ",") + "\n";
}

std::string SweepOutput(const std::vector<SweepPoint>& points, Format format, const std::string& name, double z0) {
  // Bandwidth pairs the two lists by index, so both are filled in the same pass over points.
  std::vector<double> f, swr;
  for (const SweepPoint& p : points) {
    f.push_back(p.frequency);
    swr.push_back(p.report.swr);
  }
  // Worked out before the format is chosen, so every format reports the same edges.
  const auto bw2 = Bandwidth(f, swr, 2), bw15 = Bandwidth(f, swr, 1.5);
  std::string o;
  if (format == Format::Json) {
    o = "{\n  \"array\": " + JsonString(name) + ",\n  \"z0_ohm\": " + JsonNumber(z0) + ",\n  \"points\": [";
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
    o = "frequency_mhz,r_ohm,x_ohm,swr,max_gain_dbi,takeoff_deg,front_to_back_db,front_to_rear_db\n";
    for (const SweepPoint& p : points) {
      const ArrayReport& r = p.report;
      o += CsvNumber(p.frequency) + "," + CsvNumber(r.solution.zin.re) + "," + CsvNumber(r.solution.zin.im) + "," +
           CsvNumber(r.swr) + "," + OptionalCsv(Figure(r, &PF::maxGainDbi)) + "," +
           OptionalCsv(Figure(r, &PF::takeoffDeg)) + "," + OptionalCsv(Figure(r, &PF::frontToBackDb)) + "," +
           OptionalCsv(Figure(r, &PF::frontToRearDb)) + "\n";
    }
    o += "\nbandwidth,low_mhz,high_mhz\n" + BandCsv("swr2", bw2) + BandCsv("swr15", bw15);
  } else {
    o = "Sweep of " + name + ", SWR against " + ShortestNumber(z0) + " ohms\n";
    // The headings are 12, 12, 12, 10, 12, 16, 10 and 10 characters wide, the widths given to
    // Padded below; change both together.
    o += "  Freq (MHz)    R (ohms)    X (ohms)       SWR  Gain (dBi)  Take-off (deg)  F/B (dB)  F/R (dB)\n";
    for (const SweepPoint& p : points) {
      const ArrayReport& r = p.report;
      // Four decimals of a MHz show steps of 100 Hz. JSON and CSV keep all six decimals that
      // SweepFrequencies leaves, so a finer sweep is told apart only there.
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

int SweepMode(const ParsedArgs& a) {
  const std::string name = OneArray(a);
  const Format format = FormatArgument(a);
  const double z0 = Z0Argument(a);
  // Built outside Headless, because SweepFrequencies throws UsageError for a bad range.
  const std::vector<double> freqs =
      SweepFrequencies(RequiredNumber(a, "from"), RequiredNumber(a, "to"), RequiredNumber(a, "step"));
  const bool plots = a.Has("plots");
  if (plots && freqs.size() < 2) throw UsageError{"--plots needs at least two frequencies"};
  return Headless([&] {
    std::vector<SweepPoint> points;
    points.reserve(freqs.size());
    // All points are analysed before any output, as the bandwidths need the whole SWR curve.
    for (double f : freqs) points.push_back({f, Analyse(name, &f, z0)});
    if (plots) {
      const std::string z0Line = name + "   Z0=" + ShortestNumber(z0) + " ohms";
      // The headings must name the values in the order in which SwrRecord, and GainRecord below,
      // fill them in.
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

int NecMode(const ParsedArgs& a) {
  const std::string name = OneArray(a);
  const Cuts cuts = CutArguments(a);
  nec::NecOptions options;
  if (a.values.count("segments")) options.segments = IntegerArgument("segments", a.values.at("segments"));
  // Tested even without the option, so it covers the default of NecOptions too. An odd count
  // leaves a middle segment: 21 has ten on either side. The test against 1 is needed as well,
  // since -3 % 2 is -1 and would pass the second test.
  if (options.segments < 1 || options.segments % 2 == 0) throw UsageError{"--segments must be an odd number from 1"};
  if (a.values.count("ground")) {
    const std::string& g = a.values.at("ground");
    if (g == "sommerfeld")
      options.sommerfeld = true;
    else if (g != "reflection")
      throw UsageError{"invalid ground '" + g + "' (reflection or sommerfeld)"};
  }
  options.azimuthDeg = cuts.azimuth;
  return Headless([&] {
    // The analysis is needed for the default take-off angle. The 50 ohms affect only the SWR,
    // which NecDeck is not given.
    const ArrayReport r = Analyse(name, nullptr, 50);
    options.takeoffDeg = cuts.hasTakeoff ? cuts.takeoff : DefaultTakeoff(r);
    WriteOut(nec::NecDeck(r.spec, name, options));
    return 0;
  });
}

std::string LongNumber(long double v) {
  char buf[80];
  // Writes the shortest digits that read back as the same long double, so values that differ only
  // beyond double precision still look different. No terminating zero is written; r.ptr marks the
  // end.
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

int CheckMode(const ParsedArgs& a) {
  if (!a.positional.empty()) throw UsageError{"check takes no arguments"};
  return Headless([] {
    const std::vector<model::SelfCheckRow> rows = model::SelfCheckTable(32);
    std::string o = "Check       Quantity        Computed                  Reference                 Difference  "
                    "Tolerance               Result\n";
    // A single failed row makes the status 1, but the loop goes on so that the table shows every
    // row.
    bool all = true;
    for (const model::SelfCheckRow& r : rows) {
      char diff[32];
      // The L is required for a long double argument; without it the value would be read as a
      // double.
      std::snprintf(diff, sizeof diff, "%.3Le", r.difference);
      // Pads on the right, unlike Padded, and adds a blank after text that fills its column, so
      // neighbouring values never touch.
      auto col = [](std::string s, std::size_t w) { return s.size() >= w ? s + " " : s + std::string(w - s.size(), ' '); };
      o += col(r.check, 12) + col(r.quantity, 16) + col(LongNumber(r.computed), 26) + col(LongNumber(r.reference), 26) +
           col(diff, 12) + col(ShortestNumber(double(r.tolerance)), 24) + (r.passed ? "pass" : "FAIL") + "\n";
      all = all && r.passed;
    }
    o += all ? "All self-checks pass.\n" : "A self-check fails.\n";
    WriteOut(o);
    return all ? 0 : 1;
  });
}

// ------------------------------------------------------------ the modes

struct Mode {
  const char* name;
  const char* usage;
  const char* help;
  // What ParseArgs accepts for this mode, each option with whether it takes a value.
  // RunAnalysisCommand adds --threads for all modes.
  std::vector<OptionSpec> options;
  // Returns the exit status, and throws UsageError for arguments that parse but are not
  // acceptable.
  int (*run)(const ParsedArgs&);
};

// This table drives the mode lookup, the parsing and the help, so a new mode needs an entry here
// and a function. An option the function looks up must be listed, or ParseArgs refuses it first.
// The table is built on the first call and lives until the program ends, so references to it stay
// valid.
const std::vector<Mode>& Modes() {
  static const std::vector<Mode> modes = {
      {"report", "arrmodel report ARRAY [--azimuth DEG] [--takeoff DEG] [--z0 OHMS] [--format text|json|csv] [--files] [--plots]",
       "The analysis of ARRAY: input impedance, SWR, maximum gain and its take-off angle,\n"
       "front-to-back and front-to-rear ratios, -3 dB beamwidths and the base currents.\n\n"
       "  --z0 OHMS           reference impedance of the SWR (default 50)\n"
       "  --format FORMAT     text (default), json or csv\n"
       "  --files             write IB_AMPL.DAT, IB_PHASE.DAT, ELEVPATT.DAT and AZIMPATT.DAT\n"
       "                      as an interactive run with the same answers does\n"
       "  --plots             also write the six plots as PNG files\n"
       "  --azimuth DEG       azimuth of the elevation cut, -90 to 90 (default 0)\n"
       "  --takeoff DEG       take-off angle of the azimuth cut, 0 to 89 (default: that of\n"
       "                      the maximum gain)\n",
       {{"azimuth", true}, {"takeoff", true}, {"z0", true}, {"format", true}, {"files", false}, {"plots", false}},
       ReportMode},
      {"sweep", "arrmodel sweep ARRAY --from MHZ --to MHZ --step MHZ [--z0 OHMS] [--format text|json|csv] [--plots]",
       "ARRAY (positions, lengths and diameters kept) analysed at each frequency from\n"
       "--from to --to in --step steps (at most 2001 frequencies), with the 2:1 and\n"
       "1.5:1 SWR bandwidths.\n\n"
       "  --z0 OHMS           reference impedance of the SWR (default 50)\n"
       "  --format FORMAT     text (default), json or csv\n"
       "  --plots             write SWEEPSWR.DAT and SWEEPGAN.DAT and their plots as PNG files\n",
       {{"from", true}, {"to", true}, {"step", true}, {"z0", true}, {"format", true}, {"plots", false}},
       SweepMode},
      {"nec", "arrmodel nec ARRAY [--segments K] [--ground reflection|sommerfeld] [--azimuth DEG] [--takeoff DEG]",
       "A NEC-2 card deck of ARRAY on standard output.\n\n"
       "  --segments K        segments per element, odd (default 21)\n"
       "  --ground TYPE       reflection (default) or sommerfeld\n"
       "  --azimuth DEG       azimuth of the elevation cut, -90 to 90 (default 0)\n"
       "  --takeoff DEG       take-off angle of the azimuth cut, 0 to 89 (default: that of\n"
       "                      the maximum gain)\n",
       {{"segments", true}, {"ground", true}, {"azimuth", true}, {"takeoff", true}},
       NecMode},
      {"check", "arrmodel check",
       "The start-up self-checks of the model: each compared quantity with its computed\n"
       "value, reference, difference and tolerance.  Status 1 when a check fails.\n",
       {},
       CheckMode},
  };
  return modes;
}

const char* kCommonHelp =
    "\nCommon options:\n"
    "  --threads N         use at most N threads (default: all cores)\n"
    "  --help              show this help\n\n"
    "GAUSS32.DAT, HDWRE.CFG and CHECKMOD.TXT are read from the current folder, else\n"
    "from the installed data folder.\n";

std::string ProgramHelp() {
  std::string h = "Usage: arrmodel                 the interactive analysis program\n";
  // Seven blanks, the width of "Usage: ", line the modes up under the first entry.
  for (const Mode& m : Modes()) h += "       " + std::string(m.usage) + "\n";
  h += "       arrmodel --help | --version\n\n"
       "Analysis of a horizontal Yagi-Uda array over real ground.  Run without\n"
       "arguments for the interactive program; 'arrmodel MODE --help' describes a mode.\n";
  return h;
}

// Status 2 marks a wrong command line, apart from the 1 of a failed self-check. An empty mode
// points to the general help, and sweep to arrmodel sweep --help.
int UsageFailure(const std::string& message, const std::string& mode) {
  platform::WriteErr("arrmodel: " + message + "\nTry 'arrmodel" + (mode.empty() ? "" : " " + mode) +
                     " --help' for more information.\n");
  return 2;
}

}  // namespace

int RunAnalysisCommand(int argc, char** argv) {
  // The caller must make sure that there is an argument after the program name, since argc is not
  // looked at here.
  const std::string first = argv[1];
  if (first == "--help" || first == "-h") {
    platform::WriteOut(ProgramHelp());
    return 0;
  }
  if (first == "--version") {
    platform::WriteOut(std::string("arrmodel ") + kVersion + "\n");
    return 0;
  }
  for (const Mode& m : Modes()) {
    if (first != m.name) continue;
    try {
      // The table is constant and shared by all calls, so --threads is added to a copy.
      std::vector<OptionSpec> options = m.options;
      options.push_back({"threads", true});
      const ParsedArgs a = ParseArgs(argc, argv, 2, options);
      // Handled before the mode checks its arguments, so report --help works without an ARRAY. An
      // option that ParseArgs refuses still ends in an error, as the parsing comes first.
      if (a.help) {
        platform::WriteOut("Usage: " + std::string(m.usage) + " [--threads N]\n\n" + m.help + kCommonHelp);
        return 0;
      }
      if (a.values.count("threads")) {
        const int n = IntegerArgument("threads", a.values.at("threads"));
        if (n < 1) throw UsageError{"--threads must be at least 1"};
        // Set before the mode runs, so that the limit is in place for its analysis.
        model::SetThreadLimit(n);
      }
      // Called inside the try block because the mode functions throw UsageError as well.
      // Exceptions of other types pass through.
      return m.run(a);
    } catch (const UsageError& e) {
      return UsageFailure(e.message, m.name);
    }
  }
  return UsageFailure("unknown mode '" + first + "'", "");
}

}  // namespace cli
