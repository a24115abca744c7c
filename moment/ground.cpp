#include "moment/ground.h"

#include "moment/kernel_table.h"

namespace moment {

GroundStage PrepareGround(const Array& a) {
  GroundStage g;
  g.height = a.array.heightM;
  struct Prepare {
    GroundStage& g;
    double frequencyMHz;
    void operator()(const base::FreeSpace&) const {}
    void operator()(const base::PerfectGround&) const { g.model = PerfectGround{}; }
    void operator()(const base::ReflectionGround& r) const {
      // A ground with the constants of vacuum reflects nothing.
      if (!(r.conductivity == 0 && r.dielectricConstant == 1))
        g.model = ReflectionGroundOf(frequencyMHz, r.conductivity, r.dielectricConstant);
    }
  };
  std::visit(Prepare{g, a.array.frequencyMHz}, a.array.ground);
  return g;
}

bool HasImage(const GroundStage& g) { return !std::holds_alternative<FreeSpaceGround>(g.model); }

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

MirrorRay MirrorRayOf(const FreeSpaceGround&, double) { return {0.0, 0.0}; }

MirrorRay MirrorRayOf(const PerfectGround&, double) { return {-1.0, -1.0}; }

MirrorRay MirrorRayOf(const ReflectionGround& r, double cosTheta) {
  const ImageFactors f = FresnelFactors(r, cosTheta);
  return {f.parallel, f.perpendicular};
}

}  // namespace

void ImageKernels(const GroundStage& g, double dy, KernelTable& table) {
  std::visit([&](const auto& model) { ImageKernelsOf(model, 2 * g.height, dy, table); }, g.model);
}

MirrorRay MirrorRayFactors(const GroundStage& g, double cosTheta) {
  return std::visit([&](const auto& model) { return MirrorRayOf(model, cosTheta); }, g.model);
}

}  // namespace moment
