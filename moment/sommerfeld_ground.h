// The exact ground as a ground of the moment model: the Sommerfeld table of
// the array's height for one frequency (sommerfeld.h), the image blocks of
// the fill from it, and NEC-2's space wave for the far field.
//
// An image block is the reaction of the waves the ground reflects, in the
// mixed-potential form of sommerfeld.h,
//   Z = j k0 eta / (4 pi) sum sum w w' f_t f_s g_A(rho)
//     - j eta / (4 pi k0) sum sum w w' f_t' f_s' g_K(rho),
// by Gauss quadrature over the test segments of the positive half of the
// test element and every segment of the source element (the source pair:
// a basis and its mirror), rho the horizontal distance of the two points.
// The kernels are smooth over a segment (they vary over the distance 2h to
// the image plane, some segments at the least), so a few points serve.
#pragma once

#include <complex>
#include <memory>
#include <vector>

#include "moment/reflection_ground.h"
#include "moment/sommerfeld.h"

namespace moment {

struct ElementGrid;

struct SommerfeldGroundStage {
  ReflectionGround fresnel;                    // the far field's space wave
  std::shared_ptr<const SommerfeldTable> table;  // of the array's height
};

// The stage for an array at height h over a ground of permittivity ec at
// wavenumber k0, the table reaching rhoMax.  The last few tables made are
// kept (the table depends on these four numbers alone, and one made again
// is the same): the analyses of an optimiser or a tuning screen at one
// frequency share one.
SommerfeldGroundStage PrepareSommerfeldGround(const ReflectionGround& fresnel, double k0, double height, double rhoMax);

// The quadrature points of an element's segments and, for each of its
// unknowns, the weighted values and slopes of its basis at the points
// where it is not zero (those of its two or four segments).
struct BasisWeight {
  int point;
  double value, slope;  // times the Gauss weight
};
struct BasisPoints {
  std::vector<double> x;
  std::vector<std::vector<BasisWeight>> support;  // per unknown
};

// The points of an element as test element (the segments of its positive
// half, each test basis alone) and as source element (every segment, each
// unknown the pair of a basis and its mirror): made once per element, for
// all its image blocks.
struct ImagePoints {
  BasisPoints test, source;
};
ImagePoints ImagePointsOf(double k0, const ElementGrid& e);

// The image block of test element t and source element s (dy = t.y - s.y),
// M_t x M_s row-major into out, as MutualBlock writes its blocks.
void SommerfeldImageBlock(const SommerfeldGroundStage& g, double k0, const ImagePoints& t, const ImagePoints& s, double dy,
                          std::complex<double>* out);

}  // namespace moment
