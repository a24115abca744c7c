// The SVG plot files of --plot-format svg (or both): the plots of the
// modes as vector pictures, with the base names of their PNG files.
//
//   report: IB_AMPL.SVG and IB_PHASE.SVG (not for a lone dipole),
//           ELEVPATT.SVG and AZIMPATT.SVG (gain against the angle) and
//           ELEVPOLR.SVG and AZIMPOLR.SVG (polar), when the array has a
//           gain pattern;
//   sweep:  SWEEPSWR.SVG (SWR with the 2:1 and 1.5:1 lines and bands) and
//           SWEEPGAN.SVG (gain and front-to-back).
//
// Each file is written whole through the one writer of platform/files.
#pragma once

#include <vector>

#include "pages/report_pictures.h"
#include "pages/sweep_pictures.h"

namespace pages {

// The cuts at the angles of the pattern files: the elevation cut at
// azimuthDeg, the azimuth cut at takeoffDeg (for every run).
void WriteReportSvgFiles(const std::vector<LabelledReport>& runs, double azimuthDeg, double takeoffDeg);

void WriteSweepSvgFiles(const std::vector<SweepSeries>& series, double z0);

}  // namespace pages
