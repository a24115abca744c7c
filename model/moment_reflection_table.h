// The reflection factors of a real ground at many specular angles at once,
// for the image tables of the fill: the formulas of ImageReflection
// (moment_ground.h), four angles at a time in vector registers where the
// processor has AVX2, ImageReflection itself elsewhere and for the angles
// the vector form leaves out (grazing incidence, an extreme permittivity).
// Each angle's factors depend on that angle alone, not on its place in the
// batch.
#pragma once

#include "model/moment_ground.h"

namespace model::moment {

// out[i] = ImageReflection(g, cosTheta[i]) for i < n, to rounding.
void ImageReflections(const GroundModel& g, const double* cosTheta, int n, ImageFactors* out);

}  // namespace model::moment
