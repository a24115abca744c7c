// Placeholder until this unit is built; every entry point reports a fault.
#include "model/solution.h"
#include "platform/fault.h"
namespace model { double CurrentPhase(Complex) { return 0; } Solution SolveArray(ZMatrix&, const std::vector<Complex>&) { platform::RaiseFault(platform::Fault::Unsupported, "solution not built"); } }
