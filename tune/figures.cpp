#include "tune/figures.h"

#include "analysis/analysis_stages.h"
#include "base/fault.h"
#include "emf/ground.h"
#include "patterns/pattern_figures.h"

namespace tune {

namespace {

bool SameModel(const analysis::ModelChoice& a, const analysis::ModelChoice& b) {
  return a.kind == b.kind && a.segments == b.segments && a.feedGapM == b.feedGapM && a.refinement == b.refinement;
}

std::vector<double> Cut(const patterns::GainsFunction& gains, bool azimuthCut, double fixedDeg, int count) {
  std::vector<patterns::Direction> d;
  d.reserve(static_cast<std::size_t>(count));
  for (int a = 0; a < count; ++a)
    d.push_back(azimuthCut ? patterns::DirectionAt(fixedDeg, a) : patterns::DirectionAt(a, fixedDeg));
  return gains(d);
}

}  // namespace

bool FiguresOf(const TuneFigures& f, const TuneState& s) {
  return SameDesign(f.design, s.design) && SameModel(f.model, s.model) && f.z0 == s.z0;
}

TuneFigures ComputeFigures(const TuneState& s) {
  TuneFigures f;
  f.design = s.design;
  f.model = s.model;
  f.z0 = s.z0;
  try {
    base::ArraySpec spec;
    analysis::SpecFromItems(s.fileName, s.design, spec);
    f.report = analysis::AnalyseSpec(spec, analysis::GroundOf(spec, s.fileName), s.z0, s.model, s.fileName);
    if (f.report.patternDefined) {
      f.cutTakeoffDeg = f.report.figures.takeoffDeg;
      f.azimuthGainsDbi = Cut(f.report.gains, true, f.cutTakeoffDeg, 360);
      f.elevationGainsDbi = Cut(f.report.gains, false, 0, 181);
    }
  } catch (const base::ProgramFault& e) {
    f.error = e.Message();
  } catch (const base::ProgramEnd&) {
    f.error = "Error: the array cannot be analysed";
  }
  return f;
}

bool CurveOf(const BandCurve& c, const TuneState& s) {
  if (!(SameDesign(c.design, s.design) && SameModel(c.model, s.model) && c.z0 == s.z0)) return false;
  double from = 0, to = 0;
  BandOf(s, &from, &to);
  return !c.frequencies.empty() && c.frequencies.front() == from && c.frequencies.back() == to;
}

BandCurve StartBand(const TuneState& s) {
  BandCurve c;
  c.design = s.design;
  c.model = s.model;
  c.z0 = s.z0;
  double from = 0, to = 0;
  BandOf(s, &from, &to);
  for (int i = 0; i < kBandPoints; ++i)
    c.frequencies.push_back(i == kBandPoints - 1 ? to : from + (to - from) * i / (kBandPoints - 1));
  c.swr.assign(c.frequencies.size(), std::nullopt);
  return c;
}

void ComputeBandPoint(BandCurve& c, const std::string& fileName) {
  if (c.Complete()) return;
  const std::size_t i = c.done++;
  try {
    Design d = c.design;
    d.frequencyMHz = c.frequencies[i];
    base::ArraySpec spec;
    analysis::SpecFromItems(fileName, d, spec);
    const analysis::ArrayAnalysis a = analysis::AnalyseWith(spec, analysis::GroundOf(spec, fileName), c.model);
    if (a.solution.solved) c.swr[i] = patterns::StandingWaveRatio(a.solution.zin, c.z0);
  } catch (const base::ProgramFault&) {
  } catch (const base::ProgramEnd&) {
  }
}

}  // namespace tune
