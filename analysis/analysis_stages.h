// The computing stages of a run, shared by the interactive session and the
// command-line modes (which call them on the headless platform).
#pragma once

#include <string>

#include "base/array_spec.h"
#include "emf/ground.h"
#include "emf/progress.h"
#include "emf/solution.h"
#include "patterns/elevation_run.h"
#include "patterns/far_field.h"

namespace analysis {

// The inputs of the pattern runs, from the array, its ground and its solution.
patterns::PatternInputs MakePatternInputs(const base::ArraySpec& spec, const emf::GroundIndex& ground,
                                          const emf::Solution& s);

// The ground of the run (its refractive index), from the array as read.  A
// ground whose index or reflection leaves the range of the model is a fault
// naming the file and the ground, its conductivity in conductivityUnit
// (the interactive program's screens say "mhos/m").
emf::GroundIndex GroundOf(const base::ArraySpec& spec, const std::string& fileName,
                          const char* conductivityUnit = "S/m");

// Impedance matrix and solution of the array: the working arrays are taken
// from the pool, and every change of it, the stage headings and pauses of
// the assembly and a failed factorisation are reported to progress.
emf::Solution AnalyseArray(const base::ArraySpec& spec, emf::Progress& progress);

// The plots of the two current files (IB_AMPL.DAT, IB_PHASE.DAT); none for
// a lone dipole, whose curves have a single point.  The interactive run
// reads the files; with fromWritten (the command-line modes) the plots are
// drawn from the bytes this run wrote, whatever happened to the files since,
// with `footer` on their bottom line in place of the key prompt.
void PlotCurrentFiles(int elementCount, bool fromWritten = false, const std::string& footer = "");

// The elevation run at azimuthDeg and the azimuth run at takeOffDeg
// (ELEVPATT.DAT, AZIMPATT.DAT), each followed by its polar and XY plots
// when plots is set (from the bytes written with fromWritten and footer, as
// above).
void PatternFilesAndPlots(const patterns::PatternInputs& inputs, double azimuthDeg, double takeOffDeg, bool plots,
                          bool fromWritten = false, const std::string& footer = "");

// The same with the gains of any model (the file headers from inputs).
void PatternFilesAndPlots(const patterns::PatternInputs& inputs, const patterns::GainsFunction& gains,
                          double azimuthDeg, double takeOffDeg, bool plots, bool fromWritten = false,
                          const std::string& footer = "");

}  // namespace analysis
