#include "analysis/analysis_stages.h"

#include "analysis/array_file.h"
#include "base/number_text.h"
#include "base/numeric.h"
#include "base/run_constants.h"
#include "emf/assembly.h"
#include "emf/solution.h"
#include "patterns/azimuth_run.h"
#include "patterns/elevation_run.h"
#include "platform/console.h"
#include "platform/memory_pool.h"
#include "plot/polar_plot.h"
#include "plot/xy_plot.h"

namespace analysis {

using platform::ClearScreen;
using platform::PoolReservation;
using base::Constants;

patterns::PatternInputs MakePatternInputs(const base::ArraySpec& spec, const emf::GroundIndex& ground,
                                          const emf::Solution& s) {
  patterns::PatternInputs in;
  in.patternCurrent = s.patternCurrent;
  in.elementCount = spec.elementCount;
  in.wavenumber = spec.wavenumber;
  in.height = spec.height;
  in.position = spec.position;
  in.length = spec.length;
  in.baseCurrent = s.current;
  in.inputResistance = s.zin.re;
  in.electricalHeight = spec.electricalHeight;
  in.ground = ground;
  in.frequencyMHz = spec.frequencyMHz;
  in.conductivity = spec.conductivity;
  in.dielectricConstant = spec.dielectricConstant;
  return in;
}

emf::GroundIndex GroundOf(const base::ArraySpec& spec, const std::string& fileName, const char* conductivityUnit) {
  emf::GroundIndex ground;
  analysis::CheckedDerivation(fileName,
                               "the ground (conductivity " + base::CompactNumber(spec.conductivity, 15) + " " +
                                   conductivityUnit + ", dielectric constant " +
                                   base::CompactNumber(spec.dielectricConstant, 15) + ")",
                               [&spec, &ground] {
                                 ground = emf::ComputeGroundIndex(spec.dielectricConstant, spec.conductivity,
                                                                    spec.frequencyMHz);
                                 // The reflection of this ground at the zenith and at the horizon,
                                 // the extremes of every pattern, must be computable as well.
                                 for (int degrees : {0, 90}) {
                                   const double theta =
                                       base::store(base::ext(Constants().radPerDeg) * degrees);
                                   volatile double rh = emf::ReflectionCoefficients(theta, ground).rhMag2;
                                   (void)rh;
                                 }
                               });
  return ground;
}

emf::Solution AnalyseArray(const base::ArraySpec& spec, emf::Progress& progress) {
  const int n = spec.elementCount;
  emf::ZMatrix z = emf::NewZMatrix(n);
  std::vector<emf::Complex> peakRatio(n);
  // Nothing after the solution takes from the pool, so the run's arrays
  // can be given back here.
  PoolReservation zMemory(2 * sizeof(double) * std::size_t(n) * n + sizeof(emf::Complex) * n);
  progress.FreeMemory();
  emf::AssembleImpedanceMatrix(spec, z, peakRatio, progress);

  PoolReservation vMemory(2 * sizeof(emf::Complex) * std::size_t(n));
  progress.FreeMemory();
  return emf::SolveArray(z, peakRatio, progress);
}

namespace {

void Xy(const char* fileName, bool fromWritten, const std::string& footer) {
  if (fromWritten)
    plot::XyPlotOfWrittenFile(fileName, footer);
  else
    plot::XyPlot(fileName);
}

}  // namespace

void PlotCurrentFiles(int elementCount, bool fromWritten, const std::string& footer) {
  // A lone dipole has one point on each current curve and nothing to plot
  // it against; its current files are written all the same.
  if (elementCount < 2) return;
  ClearScreen();
  Xy("IB_AMPL.DAT", fromWritten, footer);
  ClearScreen();
  Xy("IB_PHASE.DAT", fromWritten, footer);
}

namespace {

// The polar plot of a pattern file, then its XY plot, each on a clear screen.
void PlotPattern(const char* fileName, bool fromWritten, const std::string& footer) {
  ClearScreen();
  if (fromWritten)
    plot::PolarPlotOfWrittenFile(fileName, footer);
  else
    plot::PolarPlot(fileName);
  ClearScreen();
  Xy(fileName, fromWritten, footer);
}

}  // namespace

void PatternFilesAndPlots(const patterns::PatternInputs& inputs, double azimuthDeg, double takeOffDeg, bool plots,
                          bool fromWritten, const std::string& footer) {
  PatternFilesAndPlots(inputs, patterns::FarFieldGains(inputs), azimuthDeg, takeOffDeg, plots, fromWritten, footer);
}

void PatternFilesAndPlots(const patterns::PatternInputs& inputs, const patterns::GainsFunction& gains,
                          double azimuthDeg, double takeOffDeg, bool plots, bool fromWritten,
                          const std::string& footer) {
  patterns::ElevationPatternRun(inputs, azimuthDeg, gains);
  if (plots) PlotPattern("ELEVPATT.DAT", fromWritten, footer);
  patterns::AzimuthPatternRun(inputs, takeOffDeg, gains);
  if (plots) PlotPattern("AZIMPATT.DAT", fromWritten, footer);
}

}  // namespace analysis
