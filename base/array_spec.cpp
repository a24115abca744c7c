#include "base/array_spec.h"

namespace arrayfile {

arrays::Array ArrayOf(const ArraySpec& spec) {
  arrays::Array a;
  a.frequencyMHz = spec.frequencyMHz;
  a.heightM = spec.height;
  a.ground = arrays::GroundOfItems(spec.conductivity, spec.dielectricConstant);
  a.elements = arrays::StraightElements(spec.position, spec.length, spec.diameterCm);
  return a;
}

}  // namespace arrayfile
