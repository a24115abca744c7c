#pragma once

#include <string>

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

// From the accepted design number on: create the array file and write its
// first line, list the scaled elements on the screen, write the positions,
// lengths and diameters, wait for a key, close the file.
void WriteDesignFile(const DesignRun& run);

}  // namespace design
