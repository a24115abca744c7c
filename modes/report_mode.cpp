// The report mode: the analysis of one array as text, JSON or CSV, and on
// request the curve files and plots an interactive run writes.
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "modes/analysis_modes.h"
#include "modes/html_pages.h"
#include "modes/mode_options.h"
#include "modes/mode_warnings.h"
#include "modes/output_options.h"
#include "modes/svg_plots.h"
#include "base/number_text.h"
#include "base/numeric.h"
#include "analysis/analysis_stages.h"
#include "analysis/current_report.h"
#include "model/ground.h"
#include "base/shown_text.h"
#include "platform/progress_line.h"

namespace cli {

namespace {

using platform::WriteErr;
using platform::WriteOut;

// One line of the text report: the label in a 21-column field, the value.
std::string ReportLine(const std::string& label, const std::string& value) {
  return label + std::string(label.size() < 21 ? 21 - label.size() : 1, ' ') + value + "\n";
}

std::string ReportText(const ArrayReport& r, const std::string& name) {
  const auto& s = r.spec;
  const model::Complex z = r.solution.zin;
  std::string t = "Array " + platform::ShownText(name) + "\n";
  t += ReportLine("Model", ModelLine(r));
  t += ReportLine("Frequency", ShortestNumber(s.frequencyMHz) + " MHz");
  t += ReportLine("Elements", std::to_string(s.elementCount));
  t += ReportLine("Ground", model::IsFreeSpace(r.ground)
                          ? std::string("free space")
                          : "conductivity " + ShortestNumber(s.conductivity) + " mhos/m, dielectric constant " +
                                ShortestNumber(s.dielectricConstant) + ", height " + ShortestNumber(s.height) + " m");
  t += ReportLine("Input impedance", Fixed(z.re, 3) + (z.im < 0 ? " - j" : " + j") + Fixed(std::fabs(z.im), 3) + " ohms");
  t += ReportLine("SWR (" + ShortestNumber(r.z0) + " ohms)", Fixed(r.swr, 3));
  if (r.patternDefined) {
    const PatternFigures& f = r.figures;
    t += ReportLine("Maximum gain", Fixed(f.maxGainDbi, 2) + " dBi (" + Fixed(f.maxGainDbd, 2) + " dBd) at " +
                                  Fixed(f.takeoffDeg, 2) + " deg take-off");
    // The azimuth figures name the take-off angle of their cut.
    const std::string at = " at " + Fixed(f.figuresTakeoffDeg, 2) + " deg take-off";
    t += ReportLine("Front-to-back", Fixed(f.frontToBackDb, 2) + " dB" + at);
    t += ReportLine("Front-to-rear", Fixed(f.frontToRearDb, 2) + " dB" + at);
    t += ReportLine("Beamwidth (-3 dB)", "azimuth " + OptionalFixed(f.beamwidthAzimuthDeg, 2) + " deg" + at +
                                       ", elevation " + OptionalFixed(f.beamwidthElevationDeg, 2) + " deg");
  } else {
    t += ReportLine("Gain pattern", "none: the array takes no input power");
  }
  t += "\nBase currents\n";
  t += "  Elem. No.     Mag (mA)     Phase (deg)     Percent\n";
  for (int e = 1; e <= s.elementCount; ++e) {
    const report::ElementFigures c = report::CurrentFigures(r.solution, e);
    t += numtext::FillTemplate("     ###         ###.##       ####.##         ###.##",
                               {double(e), c.magnitudeMa,
                                c.relativePhase, c.percent}) +
         "\n";
  }
  return t;
}

// A pair of -3 dB edges: [first, second], null for a missing one; null
// without a gain pattern.
std::string EdgesJson(const ArrayReport& r, std::optional<double> PatternFigures::*first, std::optional<double> PatternFigures::*second) {
  if (!r.patternDefined) return "null";
  return "[" + OptionalJson(r.figures.*first) + ", " + OptionalJson(r.figures.*second) + "]";
}

std::string ReportJson(const ArrayReport& r, const std::string& name, const std::vector<ModeWarning>& warnings) {
  const auto& s = r.spec;
  std::string j = "{\n";
  j += "  \"array\": " + JsonString(name) + ",\n";
  j += "  \"model\": " + JsonString(analysis::ModelName(r.model)) + ",\n";
  if (r.segments) j += "  \"segments\": " + std::to_string(r.segments) + ",\n";
  j += "  \"frequency_mhz\": " + JsonNumber(s.frequencyMHz) + ",\n";
  j += "  \"elements\": " + std::to_string(s.elementCount) + ",\n";
  j += "  \"conductivity_mhos_per_m\": " + JsonNumber(s.conductivity) + ",\n";
  j += "  \"dielectric_constant\": " + JsonNumber(s.dielectricConstant) + ",\n";
  j += "  \"height_m\": " + JsonNumber(s.height) + ",\n";
  j += std::string("  \"free_space\": ") + (model::IsFreeSpace(r.ground) ? "true" : "false") + ",\n";
  j += "  \"impedance\": {\"r_ohm\": " + JsonNumber(r.solution.zin.re) + ", \"x_ohm\": " +
       JsonNumber(r.solution.zin.im) + "},\n";
  j += "  \"z0_ohm\": " + JsonNumber(r.z0) + ",\n";
  j += "  \"swr\": " + JsonNumber(r.swr) + ",\n";
  j += std::string("  \"pattern_defined\": ") + (r.patternDefined ? "true" : "false") + ",\n";
  j += "  \"max_gain_dbi\": " + OptionalJson(Figure(r, &PatternFigures::maxGainDbi)) + ",\n";
  j += "  \"max_gain_dbd\": " + OptionalJson(Figure(r, &PatternFigures::maxGainDbd)) + ",\n";
  j += "  \"takeoff_deg\": " + OptionalJson(Figure(r, &PatternFigures::takeoffDeg)) + ",\n";
  j += "  \"figures_takeoff_deg\": " + OptionalJson(Figure(r, &PatternFigures::figuresTakeoffDeg)) + ",\n";
  j += "  \"front_to_back_db\": " + OptionalJson(Figure(r, &PatternFigures::frontToBackDb)) + ",\n";
  j += "  \"front_to_rear_db\": " + OptionalJson(Figure(r, &PatternFigures::frontToRearDb)) + ",\n";
  j += "  \"beamwidth_azimuth_deg\": " + OptionalJson(Figure(r, &PatternFigures::beamwidthAzimuthDeg)) + ",\n";
  j += "  \"beamwidth_elevation_deg\": " + OptionalJson(Figure(r, &PatternFigures::beamwidthElevationDeg)) + ",\n";
  j += "  \"beamwidth_azimuth_edges_deg\": " + EdgesJson(r, &PatternFigures::azimuthEdgeLeftDeg, &PatternFigures::azimuthEdgeRightDeg) + ",\n";
  j += "  \"beamwidth_elevation_edges_deg\": " +
       EdgesJson(r, &PatternFigures::elevationEdgeLowerDeg, &PatternFigures::elevationEdgeUpperDeg) + ",\n";
  j += "  \"front_to_rear_azimuth_deg\": " + OptionalJson(Figure(r, &PatternFigures::rearAzimuthDeg)) + ",\n";
  j += "  \"geometry\": [";
  for (int e = 1; e <= s.elementCount; ++e)
    j += std::string(e > 1 ? "," : "") + "\n    {\"element\": " + std::to_string(e) + ", \"position_m\": " +
         JsonNumber(s.position[e - 1]) + ", \"length_m\": " + JsonNumber(s.length[e - 1]) +
         ", \"diameter_cm\": " + JsonNumber(s.diameterCm[e - 1]) + "}";
  j += "\n  ],\n";
  j += "  \"warnings\": " + WarningsJson(warnings, false, "  ") + ",\n";
  j += "  \"currents\": [";
  for (int e = 1; e <= s.elementCount; ++e) {
    const report::ElementFigures c = report::CurrentFigures(r.solution, e);
    j += std::string(e > 1 ? "," : "") + "\n    {\"element\": " + std::to_string(e) +
         ", \"magnitude_ma\": " + JsonNumber(c.magnitudeMa) + ", \"phase_deg\": " + JsonNumber(c.relativePhase) +
         ", \"percent\": " + JsonNumber(c.percent) + "}";
  }
  j += "\n  ]\n}\n";
  return j;
}

// The CSV of one or more runs: the figures of each on its own line; then
// the currents, each line led by the model's name when there are several;
// then the warnings of all.
std::string ReportCsv(const std::vector<ArrayReport>& runs, const std::vector<ModeWarning>& warnings) {
  std::string c =
      "model,frequency_mhz,elements,r_ohm,x_ohm,z0_ohm,swr,max_gain_dbi,max_gain_dbd,takeoff_deg,figures_takeoff_deg,front_to_back_db,"
      "front_to_rear_db,beamwidth_azimuth_deg,beamwidth_elevation_deg\n";
  for (const ArrayReport& r : runs)
    c += std::string(analysis::ModelName(r.model)) + "," + CsvNumber(r.spec.frequencyMHz) + "," + std::to_string(r.spec.elementCount) + "," + CsvNumber(r.solution.zin.re) + "," +
         CsvNumber(r.solution.zin.im) + "," + CsvNumber(r.z0) + "," + CsvNumber(r.swr) + "," +
         OptionalCsv(Figure(r, &PatternFigures::maxGainDbi)) + "," + OptionalCsv(Figure(r, &PatternFigures::maxGainDbd)) + "," +
         OptionalCsv(Figure(r, &PatternFigures::takeoffDeg)) + "," + OptionalCsv(Figure(r, &PatternFigures::figuresTakeoffDeg)) + "," +
         OptionalCsv(Figure(r, &PatternFigures::frontToBackDb)) + "," +
         OptionalCsv(Figure(r, &PatternFigures::frontToRearDb)) + "," + OptionalCsv(Figure(r, &PatternFigures::beamwidthAzimuthDeg)) +
         "," + OptionalCsv(Figure(r, &PatternFigures::beamwidthElevationDeg)) + "\n";
  const bool several = runs.size() > 1;
  c += several ? "\nmodel,element,magnitude_ma,phase_deg,percent\n" : "\nelement,magnitude_ma,phase_deg,percent\n";
  for (const ArrayReport& r : runs) {
    for (int e = 1; e <= r.spec.elementCount; ++e) {
      const report::ElementFigures f = report::CurrentFigures(r.solution, e);
      c += (several ? std::string(analysis::ModelName(r.model)) + "," : std::string()) + std::to_string(e) + "," +
           CsvNumber(f.magnitudeMa) + "," + CsvNumber(f.relativePhase) + "," + CsvNumber(f.percent) + "\n";
    }
  }
  return c + "\n" + WarningsCsv(warnings, false);
}

// The report of every run in the chosen format: several runs (--model
// both) one after the other in the text, as "models" in the JSON, side by
// side on the page.
std::string ReportOutput(const std::vector<ArrayReport>& runs, const std::vector<std::vector<ModeWarning>>& warnings,
                         const std::vector<ModeWarning>& allWarnings, Format format, const std::string& name) {
  switch (format) {
    case Format::Csv:
      return ReportCsv(runs, allWarnings);
    case Format::Html: {
      std::vector<LabelledReport> labelled;
      for (const ArrayReport& r : runs) labelled.push_back({ModelLabel(r.model), &r});
      return ReportPage(name, labelled);
    }
    case Format::Json: {
      if (runs.size() == 1) return ReportJson(runs.front(), name, warnings.front());
      std::string j = "{\n  \"array\": " + JsonString(name) + ",\n  \"models\": [";
      for (std::size_t i = 0; i < runs.size(); ++i) {
        // Each run's report object, indented one level.
        std::string one = ReportJson(runs[i], name, warnings[i]), indented;
        one.pop_back();
        for (std::size_t b = 0, e; b < one.size(); b = e + 1) {
          e = one.find('\n', b);
          if (e == std::string::npos) e = one.size();
          indented += "\n    " + one.substr(b, e - b);
        }
        j += (i ? "," : "") + indented;
      }
      return j + "\n  ]\n}\n";
    }
    case Format::Text:
      break;
  }
  std::string t;
  for (std::size_t i = 0; i < runs.size(); ++i) t += (i ? "\n" : "") + ReportText(runs[i], name);
  return t;
}

}  // namespace

const char* const kReportUsage =
    "arrmodel report ARRAY [--model moment|emf|both] [--segments K] [--azimuth DEG] [--takeoff DEG] [--z0 OHMS]\n"
    "                       [--format text|json|csv|html] [--out FILE] [--files] [--plots]\n"
    "                       [--plot-format png|svg|both] [--out-dir DIR]";
const char* const kReportHelp =
    "The analysis of ARRAY: input impedance, SWR, maximum gain and its take-off angle,\n"
    "front-to-back and front-to-rear ratios, -3 dB beamwidths and the base currents.\n\n"
    "Values of ARRAY the reader corrects (a height below lambda/8 or, over real\n"
    "ground, above 5 wavelengths; an element length outside lambda/8 to 7 lambda/8)\n"
    "are named in a 'Warning:' line on standard error and in the JSON and CSV results.\n\n"
    "  --z0 OHMS           reference impedance of the SWR, above 0 and at most 1000000\n"
    "                      (default 50)\n"
    "  --format FORMAT     text (default), json, csv, or html: one self-contained page\n"
    "                      with the figures, the array drawn to scale and the patterns\n"
    "  --out FILE          write the result to FILE instead of standard output\n"
    "  --files             write IB_AMPL.DAT, IB_PHASE.DAT, ELEVPATT.DAT and AZIMPATT.DAT\n"
    "                      in the formats of an interactive run (with --model emf, the\n"
    "                      files an interactive run with the same answers writes)\n"
    "  --plots             also write the six plots as PNG files\n"
    "  --plot-format F     the plot files of --plots (implied): png (default), svg\n"
    "                      (IB_AMPL.SVG ... AZIMPOLR.SVG instead), or both\n"
    "  --out-dir DIR       write the files into the folder DIR (default: the current one)\n"
    "  --azimuth DEG       azimuth of the elevation cut, -90 to 90 (default 0)\n"
    "  --takeoff DEG       take-off angle of the azimuth cut, 0 to 89 (default: that of\n"
    "                      the maximum gain); front-to-back, front-to-rear and the\n"
    "                      azimuth beamwidth are then taken at this angle\n\n"
    "  --model both        analyse with both models: the moment model, then emf (its\n"
    "                      reports one after the other, in JSON under \"models\"; the\n"
    "                      files and PNG plots of the moment model)\n";

int ReportMode(const ParsedArgs& a) {
  const std::string name = OneArray(a);
  const Format format = FormatArgument(a);
  const double z0 = Z0Argument(a);
  const Cuts cuts = CutArguments(a);
  const PlotFiles plots = PlotArguments(a);
  const bool files = a.Has("files");
  const std::vector<analysis::ModelChoice> models = ModelChoices(a);
  const std::string outDir = OutDirArgument(a);
  RequireDistinctOutputs({{"ARRAY", name}}, ReportResultFiles(files, plots, outDir), a);
  return Headless([&] {
    ResultOutput out(a);
    if (files || plots.Any()) PrepareResultFiles(outDir);
    // The steps: the analysis of each model with its figures, and the files
    // and plots.
    const int steps = static_cast<int>(models.size()) + (files || plots.Any() ? 1 : 0);
    platform::ProgressLine progress("report " + name, steps, "steps", ProgressShown(a));
    std::vector<ArrayReport> runs;
    std::vector<std::vector<ModeWarning>> runWarnings;
    ModeWarnings all;
    for (const analysis::ModelChoice& m : models) {
      runs.push_back(
          Analyse(name, nullptr, z0, m, cuts.hasTakeoff ? std::optional<double>(cuts.takeoff) : std::nullopt));
      progress.Update(static_cast<int>(runs.size()));
      ModeWarnings w;
      w.AddCorrections(runs.back().spec);
      w.AddThinWire(runs.back().spec, runs.back().segments);
      runWarnings.push_back(w.List());
      if (runs.size() == 1) all.AddCorrections(runs.back().spec);
      all.AddThinWire(runs.back().spec, runs.back().segments);
    }
    WriteErr(WarningLines(name, all.List()));
    const ArrayReport& r = runs.front();
    // The files of an interactive run given the same answers (of the first
    // model), the PNG plots drawn from the bytes written; the SVG plots
    // draw every model.
    if (files || plots.Any()) {
      const double takeoff = cuts.hasTakeoff ? cuts.takeoff : DefaultTakeoff(r);
      report::WriteCurrentReport(r.solution, r.spec.elementCount);
      if (plots.png) analysis::PlotCurrentFiles(r.spec.elementCount, true);
      if (r.patternDefined)
        analysis::PatternFilesAndPlots(r.inputs, r.gains, cuts.azimuth, takeoff, plots.png, true);
      if (plots.svg) {
        std::vector<LabelledReport> labelled;
        for (const ArrayReport& run : runs) labelled.push_back({ModelLabel(run.model), &run});
        WriteReportSvgFiles(labelled, cuts.azimuth, takeoff);
      }
    }
    progress.Done();
    out.Write(ReportOutput(runs, runWarnings, all.List(), format, name));
    return 0;
  });
}

}  // namespace cli
