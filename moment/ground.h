// The ground stage of the moment model: what the ground needs at one
// frequency, prepared once before the fill (GroundStage), and the two
// questions the fill and the far field ask of it.
//
// - The image kernels.  Every element has an image 2H below it; the fill
//   lays out the kernel table from each source wire's image to each test
//   wire as in free space (kernel_table.h) and hands it to the
//   ground, which turns the free-space kernels of the image into the
//   ground's: reversed for a perfect ground, weighted with the Fresnel
//   coefficients at the specular angles for a real one
//   (reflection_ground.h).
// - The mirror ray of the far field: the factors of the ray from the
//   image on E_theta and E_phi, the plane-wave reflection coefficients of
//   the ground at the angle of the direction (NEC-2 theory manual, Burke
//   and Poggio 1981, part I, the far field over ground).
//
// A ground is one alternative of GroundStage::model, with its data and its
// image kernels in a file of its own.  The exact (Sommerfeld) ground
// (sommerfeld_ground.h) makes its table of the Sommerfeld integrals once
// per frequency in PrepareGround; its image blocks are not weighed kernel
// tables but the mixed-potential reaction of the reflected waves
// (ImageByTable is false for it); its mirror ray is the Fresnel
// coefficients' (the far field's space wave, as NEC-2's).
#pragma once

#include <complex>
#include <variant>

#include "moment/model.h"
#include "moment/reflection_ground.h"
#include "moment/sommerfeld_ground.h"

namespace moment {

struct KernelTable;

struct FreeSpaceGround {};
struct PerfectGround {};  // infinite conductivity: the reversed image

struct GroundStage {
  double height = 0;  // m, of every element over the ground
  std::variant<FreeSpaceGround, PerfectGround, ReflectionGround, SommerfeldGroundStage> model;
};

GroundStage PrepareGround(const Array& a);

// False in free space: there is no image to add.
bool HasImage(const GroundStage& g);

// Whether the image blocks are kernel tables weighed by ImageKernels (all
// grounds but the exact one).
bool ImageByTable(const GroundStage& g);

// Turns the kernel table of a source wire's image (the wires dy apart
// along the boom) from the image's free-space kernels into the ground's.
void ImageKernels(const GroundStage& g, double dy, KernelTable& table);

// The factors of the mirror ray's E_theta and E_phi at cosTheta (0..1) of
// the direction from the zenith.
struct MirrorRay {
  std::complex<double> theta, phi;
};
MirrorRay MirrorRayFactors(const GroundStage& g, double cosTheta);

}  // namespace moment
