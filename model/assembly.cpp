// Placeholder until this unit is built; every entry point reports a fault.
#include "model/assembly.h"
#include "platform/fault.h"
namespace model { void AssembleImpedanceMatrix(const arrayfile::ArraySpec&, ZMatrix&, std::vector<Complex>&) { platform::RaiseFault(platform::Fault::Unsupported, "assembly not built"); } }
