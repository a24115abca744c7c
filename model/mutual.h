// Mutual impedance of two parallel side-by-side dipoles by the induced-EMF
// method with sinusoidal currents, referred to the base currents.
#pragma once

#include "model/complex.h"

namespace model {

// R + jX in ohms between element 1 (length1) and element 2 (length2, the one
// integrated over) at distance spacing, all in the unit of wavelength.
// Not symmetric in the two lengths.  Non-positive wavelength or lengths are
// replaced by 1 and 0.5; the spacing is not guarded (0 is allowed).
// Reads its own quadrature table of pointCount points.
Complex MUTUAL(int pointCount, double wavelength, double length1, double length2, double spacing);

}  // namespace model
