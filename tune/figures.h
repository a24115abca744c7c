// What the live tuning screen shows of a design: the figures of the report
// (through the analysis seam, as `report` computes them), the two pattern
// cuts for the polar plots, and the SWR over the band, one frequency at a
// time so that keys are taken between the points.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "analysis/array_analysis.h"
#include "tune/state.h"

namespace tune {

struct TuneFigures {
  Design design;                 // what they are the figures of
  analysis::ModelChoice model;
  double z0 = 50;
  std::string error;             // not empty: the design could not be analysed (the fault's line)
  analysis::ArrayReport report;
  double cutTakeoffDeg = 0;              // the elevation of the azimuth cut
  std::vector<double> azimuthGainsDbi;   // azimuth 0, 1, ... 359 degrees at cutTakeoffDeg
  std::vector<double> elevationGainsDbi; // elevation 0, 1, ... 180 degrees at azimuth 0 (on over the zenith)
};

// The figures are those of this design, model and Z0.
bool FiguresOf(const TuneFigures& f, const TuneState& s);

// Analyse the design of s (fileName names it in a fault's message).
TuneFigures ComputeFigures(const TuneState& s);

struct BandCurve {
  Design design;
  analysis::ModelChoice model;
  double z0 = 50;
  std::vector<double> frequencies;
  std::vector<std::optional<double>> swr;  // none: no SWR there (the matrix cannot be solved)
  std::size_t done = 0;                    // points computed
  bool Complete() const { return done >= frequencies.size(); }
};

constexpr int kBandPoints = 21;

bool CurveOf(const BandCurve& c, const TuneState& s);
BandCurve StartBand(const TuneState& s);
// Compute the next point of the curve: the design read at that frequency,
// as `sweep` reads its array.
void ComputeBandPoint(BandCurve& c, const std::string& fileName);

}  // namespace tune
