// The nec mode: the NEC-2 card deck of one array on standard output.
#include <string>

#include "modes/analysis_modes.h"
#include "modes/mode_options.h"
#include "analysis/nec_export.h"

namespace cli {

using platform::WriteOut;

namespace {

// The model whose maximum gain gives the default take-off angle of the
// deck's azimuth cut: that of the modes, the moment model at the deck's own
// segmentation.
analysis::ModelChoice DeckModel(int segments) {
  analysis::ModelChoice m = DefaultModel();
  if (m.kind == analysis::ModelKind::Moment && segments >= 3) m.segments = segments;
  return m;
}

}  // namespace

const char* const kNecUsage =
    "arrmodel nec ARRAY [--segments K] [--ground reflection|sommerfeld] [--azimuth DEG] [--takeoff DEG]";
const char* const kNecHelp =
    "A NEC-2 card deck of ARRAY on standard output.\n\n"
    "  --segments K        segments per element, odd (default 21)\n"
    "  --ground TYPE       reflection (default) or sommerfeld\n"
    "  --azimuth DEG       azimuth of the elevation cut, -90 to 90 (default 0)\n"
    "  --takeoff DEG       take-off angle of the azimuth cut, 0 to 89 (default: that of\n"
    "                      the maximum gain)\n";

int NecMode(const ParsedArgs& a) {
  const std::string name = OneArray(a);
  const Cuts cuts = CutArguments(a);
  nec::NecOptions options;
  if (a.values.count("segments")) options.segments = IntegerArgument("segments", a.values.at("segments"));
  if (options.segments < 1 || options.segments % 2 == 0) throw UsageError{"--segments must be an odd number from 1"};
  if (a.values.count("ground")) {
    const std::string& g = a.values.at("ground");
    if (g == "sommerfeld")
      options.sommerfeld = true;
    else if (g != "reflection")
      throw UsageError{"invalid ground '" + g + "' (reflection or sommerfeld)"};
  }
  options.azimuthDeg = cuts.azimuth;
  return Headless([&] {
    const ArrayReport r = Analyse(name, nullptr, 50, DeckModel(options.segments));
    options.takeoffDeg = cuts.hasTakeoff ? cuts.takeoff : DefaultTakeoff(r);
    WriteOut(nec::NecDeck(r.spec, name, options));
    return 0;
  });
}

}  // namespace cli
