#include "moment/ground.h"

#include "moment/kernel_table.h"

#include <algorithm>
#include <cmath>

#include "moment/kernel.h"

namespace moment {

namespace {

// The farthest two points of the array lie apart along the boom by its
// length and across it by the longest element.
double Span(const Array& a) {
  double lo = 0, hi = 0, longest = 0;
  for (const base::Element& e : a.array.elements) {
    lo = std::min(lo, e.positionM);
    hi = std::max(hi, e.positionM);
    double length = 0;
    for (const base::Section& s : e.sections) length += s.lengthM;
    longest = std::max(longest, length);
  }
  return std::hypot(hi - lo, longest);
}

}  // namespace

GroundStage PrepareGround(const Array& a) {
  GroundStage g;
  g.height = a.array.heightM;
  struct Prepare {
    GroundStage& g;
    const Array& a;
    void operator()(const base::FreeSpace&) const {}
    void operator()(const base::PerfectGround&) const { g.model = PerfectGround{}; }
    void operator()(const base::ReflectionGround& r) const {
      // A ground with the constants of vacuum reflects nothing.
      if (r.conductivity == 0 && r.dielectricConstant == 1) return;
      const ReflectionGround fresnel = ReflectionGroundOf(a.array.frequencyMHz, r.conductivity, r.dielectricConstant);
      if (GroundModelUsed(a) == GroundModel::Sommerfeld) {
        const double k0 = 2 * kPi * a.array.frequencyMHz / kSpeedOfLight;
        // A little beyond the span, for the interpolation's last cell, in
        // whole half wavelengths: arrays that differ a little in length
        // (an optimiser's candidates) share one table (sommerfeld_ground.h).
        const double half = kSpeedOfLight / a.array.frequencyMHz / 2;
        const double reach = std::ceil((1.01 * Span(a) + 0.2 * half) / half) * half;
        g.model = PrepareSommerfeldGround(fresnel, k0, a.array.heightM, reach);
      } else {
        g.model = fresnel;
      }
    }
  };
  std::visit(Prepare{g, a}, a.array.ground);
  return g;
}

bool HasImage(const GroundStage& g) { return !std::holds_alternative<FreeSpaceGround>(g.model); }

bool ImageByTable(const GroundStage& g) { return !std::holds_alternative<SommerfeldGroundStage>(g.model); }

namespace {

void ImageKernelsOf(const FreeSpaceGround&, double, double, KernelTable& table) {
  for (int i = 0; i < 2 * table.entries; ++i) table.kernel[i] = 0;
}

void ImageKernelsOf(const PerfectGround&, double, double, KernelTable& table) {
  for (int i = 0; i < 2 * table.entries; ++i) table.kernel[i] = -table.kernel[i];
}

void ImageKernelsOf(const ReflectionGround& r, double twoH, double dy, KernelTable& table) {
  ImageKernels(r, twoH, dy, table);
}

// Never asked: the exact ground's image blocks are not kernel tables.
void ImageKernelsOf(const SommerfeldGroundStage&, double, double, KernelTable&) {}

MirrorRay MirrorRayOf(const FreeSpaceGround&, double) { return {0.0, 0.0}; }

MirrorRay MirrorRayOf(const PerfectGround&, double) { return {-1.0, -1.0}; }

MirrorRay MirrorRayOf(const ReflectionGround& r, double cosTheta) {
  const ImageFactors f = FresnelFactors(r, cosTheta);
  return {f.parallel, f.perpendicular};
}

MirrorRay MirrorRayOf(const SommerfeldGroundStage& s, double cosTheta) { return MirrorRayOf(s.fresnel, cosTheta); }

}  // namespace

void ImageKernels(const GroundStage& g, double dy, KernelTable& table) {
  std::visit([&](const auto& model) { ImageKernelsOf(model, 2 * g.height, dy, table); }, g.model);
}

MirrorRay MirrorRayFactors(const GroundStage& g, double cosTheta) {
  return std::visit([&](const auto& model) { return MirrorRayOf(model, cosTheta); }, g.model);
}

}  // namespace moment
