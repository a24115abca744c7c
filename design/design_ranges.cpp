#include "design/design_ranges.h"

#include <cfloat>
#include <cmath>

#include "base/numeric.h"
#include "design/design_table.h"

namespace design {

std::optional<float> AsFloat(double value) {
  if (!(std::fabs(value) <= FLT_MAX)) return std::nullopt;
  return base::store32(value);
}

bool FrequencyInRange(float frequencyMHz) { return frequencyMHz >= 1 && frequencyMHz <= 9999; }

Environment FreeSpaceForZeros(Environment e) {
  if (e.conductivity == 0 && e.dielectricConstant == 0 && e.height == 0) {
    e.dielectricConstant = 1;
    e.height = 9999;
  }
  return e;
}

bool ConductivityInRange(float conductivity) { return conductivity >= 0 && conductivity <= 1000000000; }
bool DielectricConstantInRange(float dielectricConstant) { return dielectricConstant >= 1 && dielectricConstant <= 100; }
bool HeightInRange(float height) { return height > 0; }

int DesignNumberOf(double answer) {
  if (!(answer > -32768.5 && answer < 32767.5)) return 0;
  const int n = base::ToInt16(answer);
  return n >= 1 && n <= kDesignCount ? n : 0;
}

}  // namespace design
