// The answers the design generator accepts, the same at its prompts and on
// its command line.
#pragma once

#include <optional>

namespace design {

// A number held as a 32-bit real: none beyond the float range (it would
// overflow the float), which counts as out of range.
std::optional<float> AsFloat(double value);

// 1 to 9999 MHz.
bool FrequencyInRange(float frequencyMHz);

// Ground conductivity, dielectric constant and height as given: three
// zeros mean free space (dielectric constant 1, height 9999 m).
struct Environment {
  float conductivity = 0, dielectricConstant = 0, height = 0;
};
Environment FreeSpaceForZeros(Environment e);

// Conductivity 0 to 1E9 mhos/m, dielectric constant 1 to 100, height above 0.
bool ConductivityInRange(float conductivity);
bool DielectricConstantInRange(float dielectricConstant);
bool HeightInRange(float height);

// The design number of an answer, rounded halves to even into a 16-bit
// integer (the range is checked on the real first); 0 for an answer that
// names no design 1 to 11.
int DesignNumberOf(double answer);

}  // namespace design
