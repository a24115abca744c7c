// Mutual impedance of two parallel side-by-side dipoles by the induced-EMF
// method with sinusoidal currents, referred to the base currents.
#pragma once

#include <vector>

#include "base/numeric.h"
#include "emf/complex.h"
#include "emf/gauss.h"
#include "emf/progress.h"

namespace emf {

// R + jX in ohms between element 1 (length1) and element 2 (length2, the one
// integrated over) at distance spacing, all in the unit of wavelength.
// Not symmetric in the two lengths.  Non-positive wavelength or lengths are
// replaced by 1 and 0.5; the spacing is not guarded (0 is allowed).
// Reads its own quadrature table of pointCount points, and reports the pool
// to progress once the table is given back.
Complex MUTUAL(int pointCount, double wavelength, double length1, double length2, double spacing,
               Progress& progress);

// The parts of MUTUAL that depend on one element only, for one wavelength
// and one quadrature table; an array computes them once per element instead
// of once per pair.  Each value is the very one MUTUAL stores or uses.
struct MutualElement {
  double h = 0;              // half length
  base::ext sinHk = 0;    // sin(h k)
  double twoCosHk = 0;       // cos(h k) 2, as element 1
  std::vector<double> z;     // the nodes x_i h on the element, as element 2
  std::vector<double> s;     // its sinusoidal current sin((h - |z|) k) there
};

// The wavenumber of MUTUAL, from 8 atan(1) at extended precision; the
// wavelength guarded as in MUTUAL.
double MutualWavenumber(double wavelength);
// The element terms of a length (guarded as in MUTUAL) at wavenumber k.
MutualElement MutualElementTerms(double k, double length, const GaussNodes& table);
// MUTUAL from the terms of its two elements and the table they were made with.
Complex MutualFromTerms(double k, const MutualElement& e1, const MutualElement& e2, double spacing,
                        const GaussNodes& table);

// What a MUTUAL call leaves on the working-array pool and reports: its
// table taken and given back, then the pool.  A caller that has the value
// computed elsewhere (on another thread) makes this call in its place.
void MutualFootprint(int pointCount, Progress& progress);

}  // namespace emf
