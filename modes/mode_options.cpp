#include "modes/mode_options.h"

namespace cli {

// ------------------------------------------------------------ common options

namespace {

double OptionalNumber(const ParsedArgs& a, const std::string& name, double fallback) {
  auto it = a.values.find(name);
  return it == a.values.end() ? fallback : NumberArgument(name, it->second);
}

}  // namespace

Format FormatArgument(const ParsedArgs& a) {
  auto it = a.values.find("format");
  if (it == a.values.end() || it->second == "text") return Format::Text;
  if (it->second == "json") return Format::Json;
  if (it->second == "csv") return Format::Csv;
  throw UsageError{"invalid format '" + it->second + "' (text, json or csv)"};
}

double Z0Argument(const ParsedArgs& a) {
  const double z0 = OptionalNumber(a, "z0", 50);
  if (!(z0 > 0)) throw UsageError{"--z0 must be above 0 ohms"};
  return z0;
}

const std::string& OneArray(const ParsedArgs& a) {
  if (a.positional.size() != 1) throw UsageError{a.positional.empty() ? "missing ARRAY" : "only one ARRAY may be given"};
  return a.positional[0];
}

Cuts CutArguments(const ParsedArgs& a) {
  Cuts c;
  c.hasAzimuth = a.values.count("azimuth") > 0;
  c.hasTakeoff = a.values.count("takeoff") > 0;
  c.azimuth = OptionalNumber(a, "azimuth", 0);
  c.takeoff = OptionalNumber(a, "takeoff", 0);
  if (c.azimuth > 90 || c.azimuth < -90) throw UsageError{"--azimuth must be -90 to 90 degrees"};
  if (c.takeoff < 0 || c.takeoff > 89) throw UsageError{"--takeoff must be 0 to 89 degrees"};
  return c;
}

double DefaultTakeoff(const ArrayReport& r) {
  if (!r.patternDefined) return 0;
  return r.figures.takeoffDeg > 89 ? 89 : r.figures.takeoffDeg;
}

}  // namespace cli
