// Placeholder until this unit is built; every entry point reports a fault.
#include "plot/polar_plot.h"
#include "platform/fault.h"
namespace plot { void PolarPlot(const std::string&) { platform::RaiseFault(platform::Fault::Unsupported, "polar plot not built"); } }
