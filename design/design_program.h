// The interactive design program: its session, the answers it holds and
// the array file it writes.
#pragma once

#include <string>
#include <string_view>

#include "design/design_table.h"

namespace design {

// The whole design program: title, prompts, design table, listing, file.
void RunDesignSession();

// The answers of one session, as the program holds them (32-bit reals).
struct DesignRun {
  std::string fileName;
  float conductivity = 0;        // mhos/m
  float dielectricConstant = 1;
  float height = 9999;           // metres, after the height limit
  float frequencyMHz = 0;
  DesignScale scale;             // wavelengths and diameter at the frequency
  int designNumber = 1;          // 1..11
};

// From the accepted design number on: check that the array file can be
// written, list the scaled elements on the screen, put the whole file in
// place (the environment line, positions, lengths and diameters), then wait
// for a key.
void WriteDesignFile(const DesignRun& run);

// The analysis program's own data file that a typed output name would
// replace (GAUSS32.DAT, HDWRE.CFG, CHECKMOD.TXT or POL_PLOT.CFG, compared on
// the last path component without regard to case), or nullptr.
const char* AnalysisDataFile(std::string_view fileName);

}  // namespace design
