// The main flow of the analysis program.
#pragma once

#include <string>

#include "driver/array_file.h"
#include "model/ground.h"
#include "model/solution.h"
#include "patterns/far_field.h"

namespace flow {

// The switch file CHECKMOD.TXT: true when its first text item is exactly
// "ON", "on" or "On".
bool SelfChecksSwitchedOn();

// "Another Run?  Y/N" at (12, 30): true for Y, y or Enter, false for N or n;
// any other key beeps and asks again.
bool AskAnotherRun();

// The inputs of the pattern runs, from the array, its ground and its solution.
patterns::PatternInputs MakePatternInputs(const arrayfile::ArraySpec& spec, const model::GroundIndex& ground,
                                          const model::Solution& s);

// The computing stages of a run, shared by the interactive run and the
// command-line modes (which call them on the headless platform).

// The ground of the run (its refractive index), from the array as read.  A
// ground whose index or reflection leaves the range of the model is a fault
// naming the file and the ground.
model::GroundIndex GroundOf(const arrayfile::ArraySpec& spec, const std::string& fileName);

// Impedance matrix and solution of the array: the working arrays are taken
// from the pool with a free-memory line each, the assembly shows its stage
// headings and pauses.
model::Solution AnalyseArray(const arrayfile::ArraySpec& spec);

// The plots of the two current files (IB_AMPL.DAT, IB_PHASE.DAT); none for
// a lone dipole, whose curves have a single point.  The interactive run
// reads the files; with fromWritten (the command-line modes) the plots are
// drawn from the bytes this run wrote, whatever happened to the files since.
void PlotCurrentFiles(int elementCount, bool fromWritten = false);

// After "Error in FACTOR" (the solution stage left its key queued): take
// that key, show that no currents can be computed for the array, and wait
// for a key; the run ends there and "Another Run?" follows.
void ShowNoCurrents();

// The elevation run at azimuthDeg and the azimuth run at takeOffDeg
// (ELEVPATT.DAT, AZIMPATT.DAT), each followed by its polar and XY plots
// when plots is set (from the bytes written with fromWritten, as above).
void PatternFilesAndPlots(const patterns::PatternInputs& inputs, double azimuthDeg, double takeOffDeg, bool plots,
                          bool fromWritten = false);

// The whole analysis program: title, switch file, runs, "Another Run?".
void RunAnalysisSession();

}  // namespace flow
