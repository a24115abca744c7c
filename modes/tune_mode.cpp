// The tune mode: the live tuning screen of one array on the terminal.
#include <string>

#include "analysis/array_file.h"
#include "base/fault.h"
#include "base/command_options.h"
#include "modes/analysis_modes.h"
#include "modes/mode_options.h"
#include "modes/tune_loop.h"
#include "modes/tune_view.h"
#include "platform/files.h"
#include "platform/fullscreen_terminal.h"

namespace cli {

namespace {

struct Band {
  bool given = false;
  double from = 0, to = 0;
};

// --band F1:F2 in MHz.
Band BandArgument(const ParsedArgs& a) {
  Band b;
  auto it = a.values.find("band");
  if (it == a.values.end()) return b;
  const std::string& v = it->second;
  const std::size_t colon = v.find(':');
  if (colon == std::string::npos) throw UsageError{"--band must be F1:F2 (MHz)"};
  b.from = NumberArgument("band", v.substr(0, colon));
  b.to = NumberArgument("band", v.substr(colon + 1));
  if (!(b.from > 0) || !(b.to > b.from)) throw UsageError{"--band must be F1:F2 with 0 < F1 < F2 (MHz)"};
  b.given = true;
  return b;
}

}  // namespace

const char* const kTuneUsage = "arrmodel tune ARRAY [--model moment|emf] [--segments K] [--z0 OHMS] [--band F1:F2]";
const char* const kTuneHelp =
    "The live tuning screen of ARRAY on the terminal (at least 80 x 25): the element\n"
    "table, the figures at the design frequency, the azimuth and elevation patterns\n"
    "and the SWR over the band, computed again at every change.  Keys: arrows select\n"
    "an element and change its length (Shift: its position, Ctrl or Alt: its\n"
    "diameter), + - the step, f the frequency, m the model, u r undo and redo,\n"
    "s save (the old file kept as ARRAY.bak), w write to a new file, ? all keys,\n"
    "q quit.\n\n"
    "  --z0 OHMS           reference impedance of the SWR (default 50)\n"
    "  --band F1:F2        the band of the SWR curve in MHz (default: 3 % either side\n"
    "                      of the design frequency)\n";

int TuneMode(const ParsedArgs& a) {
  const std::string name = OneArray(a);
  const double z0 = Z0Argument(a);
  const analysis::ModelChoice model = ModelArgument(a);
  const Band band = BandArgument(a);
  return Headless([&] {
    // The array as report reads it.
    platform::RequireInputFile(name);
    arrayfile::ArraySpec spec;
    arrayfile::ArrayItems items;
    if (arrayfile::ReadArrayFileItems(name, spec, items) != arrayfile::ReadOutcome::Ok) {
      platform::RequireInputFile(name);
      platform::RaiseFault(platform::Fault::FileNotFound, name);
    }
    // The table shows what the reader made of the file: positions counted
    // from the reflector, lengths within the reader's limits.
    items.position = spec.position;
    items.length = spec.length;
    tune::TuneState s = tune::InitialState(name, items, model, z0);
    s.bandGiven = band.given;
    s.bandFrom = band.from;
    s.bandTo = band.to;
    platform::TerminalFullScreen screen;
    std::string error;
    if (!screen.Start(tune::kMinCols, tune::kMinRows, &error)) {
      platform::WriteErr(error + "\n");
      return 2;
    }
    return tune::RunTuner(screen, std::move(s));
  });
}

}  // namespace cli
