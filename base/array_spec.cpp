#include "base/array_spec.h"

namespace base {

base::Array ArrayOf(const ArraySpec& spec) {
  base::Array a;
  a.frequencyMHz = spec.frequencyMHz;
  a.heightM = spec.height;
  a.ground = base::GroundOfItems(spec.conductivity, spec.dielectricConstant);
  a.elements = base::StraightElements(spec.position, spec.length, spec.diameterCm);
  return a;
}

}  // namespace base
