// The reflection factors of a real ground at many specular angles at once,
// for the image tables of the fill: the formulas of FresnelFactors
// (reflection_ground.h), four angles at a time in vector registers
// where the processor has AVX2, FresnelFactors itself elsewhere and for
// the angles the vector form leaves out (grazing incidence, an extreme
// permittivity).
// Each angle's factors depend on that angle alone, not on its place in the
// batch.
#pragma once

#include "moment/reflection_ground.h"

namespace moment {

// out[i] = FresnelFactors(g, cos t_i) for i < n at cos t_i = twoH /
// sqrt(rho2 + cx[i]^2): the specular angles of the rays between points
// cx[i] apart along two parallel wires, rho2 the square of the distance
// between one wire and the other's image 2H below.
void FresnelFactorsAt(const ReflectionGround& g, double twoH, double rho2, const double* cx, int n, ImageFactors* out);

}  // namespace moment
