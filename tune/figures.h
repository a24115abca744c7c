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

// The curve is that of the state: the same frequencies, model, Z0 and
// design but for its own frequency, which a point does not use (a fixed
// --band keeps its curve when only the design frequency changes).
bool CurveOf(const BandCurve& c, const TuneState& s);
BandCurve StartBand(const TuneState& s);
// Compute the next point of the curve: the design read at that frequency,
// as `sweep` reads its array.
void ComputeBandPoint(BandCurve& c, const std::string& fileName);
// Compute the next count points of the curve (fewer where it ends), with
// the figures ComputeBandPoint gives them one after the other: under the
// moment model at once on the analysis threads, each whole on its thread
// (a point that does not run clean is computed again on this one, in its
// turn); under the induced-EMF model, which works in the program's shared
// arrays, one after the other.
void ComputeBandPoints(BandCurve& c, const std::string& fileName, int count);
// How many points ComputeBandPoints takes at a time: the rest of the curve
// shared evenly over as few rounds of the analysis threads as it needs (one
// at a time under the induced-EMF model), so that keys are taken between
// the rounds.  With beside, one thread of the round is taken by the figures
// (ComputeFiguresWithBand): the points of the others.
int BandBatch(const BandCurve& c, bool beside = false);

// The figures of s and the next count points of c, a curve of s, in one
// round of the analysis threads under the moment model (the figures whole
// on one thread, each point on its own): what ComputeFigures and
// ComputeBandPoints give one after the other.  Under the induced-EMF model,
// the figures alone.
TuneFigures ComputeFiguresWithBand(const TuneState& s, BandCurve& c, int count);

// The figures and the complete curves of the designs shown last, so that
// a design shown again (undo, redo, a key and its opposite, the model
// switched back) is not analysed again.
struct ShownResults {
  static constexpr std::size_t kKept = 16;
  std::vector<TuneFigures> figures;  // the latest last
  std::vector<BandCurve> bands;
};
// Keep f or a complete c (the oldest given up beyond kKept).
void Keep(ShownResults& r, const TuneFigures& f);
void Keep(ShownResults& r, const BandCurve& c);
// The kept figures (curve) of the state, or nullptr.
const TuneFigures* KeptFigures(const ShownResults& r, const TuneState& s);
const BandCurve* KeptBand(const ShownResults& r, const TuneState& s);

}  // namespace tune
