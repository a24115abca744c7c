#include "pages/svg_plots.h"

#include <string>

#include "platform/files.h"

namespace pages {

namespace {

void WriteSvgFile(const std::string& name, const std::string& svg) {
  platform::WriteWholeFile(name, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + svg);
}

}  // namespace

void WriteReportSvgFiles(const std::vector<LabelledReport>& runs, double azimuthDeg, double takeoffDeg) {
  if (runs.empty() || !runs.front().report) return;
  if (runs.front().report->spec.elementCount > 1) {
    WriteSvgFile("IB_AMPL.SVG", CurrentMagnitudeSvg(runs));
    WriteSvgFile("IB_PHASE.SVG", CurrentPhaseSvg(runs));
  }
  if (!runs.front().report->patternDefined) return;
  CutAngles cuts;
  cuts.azimuthDeg = azimuthDeg;
  cuts.takeoffDeg.assign(runs.size(), takeoffDeg);
  WriteSvgFile("ELEVPOLR.SVG", ElevationPolarSvg(runs, cuts));
  WriteSvgFile("ELEVPATT.SVG", ElevationXySvg(runs, cuts));
  WriteSvgFile("AZIMPOLR.SVG", AzimuthPolarSvg(runs, cuts));
  WriteSvgFile("AZIMPATT.SVG", AzimuthXySvg(runs, cuts));
}

void WriteSweepSvgFiles(const std::vector<SweepSeries>& series, double z0) {
  WriteSvgFile("SWEEPSWR.SVG", SweepSwrSvg(series, z0));
  WriteSvgFile("SWEEPGAN.SVG", SweepGainSvg(series));
}

}  // namespace pages
