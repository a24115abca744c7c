// What the command-line modes warn about: the values of an array file the
// reader corrected, and segments shorter than the thin-wire limit.  Each
// kind (one item, one reason) is reported once per run: a sweep that reads
// its file at every frequency names a correction once, with the frequencies
// at which it applies.  The warnings go to standard error as "Warning: ..."
// lines and into the JSON and CSV results.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/array_spec.h"

namespace cli {

struct ModeWarning {
  std::string item;                  // "height", "length of element 3", "segments of element 2"
  std::optional<double> fileValue;   // metres; none for a quantity the file does not hold
  double usedValue = 0;              // metres (at the first frequency where the warning applies)
  std::string reason;                // "below lambda/8", ...
  double firstMHz = 0, lastMHz = 0;  // the frequencies of the analyses it applies to
  int analyses = 0;                  // how many of them
};

// The segments of a wire are thin-wire segments while they are at least
// this many wire radii long.
constexpr double kThinWireRadii = 8;

class ModeWarnings {
 public:
  // The corrections of one reading of the file (at its frequency).
  void AddCorrections(const base::ArraySpec& spec);
  // Elements whose segments (segments per element) would be shorter than
  // kThinWireRadii wire radii.
  void AddThinWire(const base::ArraySpec& spec, int segments);

  const std::vector<ModeWarning>& List() const { return list_; }

 private:
  void Add(const std::string& item, std::optional<double> fileValue, double usedValue, const std::string& reason,
           double frequencyMHz);
  std::vector<ModeWarning> list_;
};

// The "Warning: NAME: ..." lines of the warnings; with analyses, the count
// of analyses of the run (a sweep's frequencies), each line says at which
// of them it applies.
std::string WarningLines(const std::string& name, const std::vector<ModeWarning>& w, int analyses = 0);

// The JSON list [{"item", "file_value", "used_value", "reason"}, ...]; with
// sweep, each entry also holds "frequencies_mhz": [first, last] and
// "points".  indent: the indent of the key the list is the value of.
std::string WarningsJson(const std::vector<ModeWarning>& w, bool sweep, const std::string& indent);

// The CSV block: the header "item,file_value,used_value,reason" (with
// sweep: ",first_mhz,last_mhz,points") and one line per warning.
std::string WarningsCsv(const std::vector<ModeWarning>& w, bool sweep);

}  // namespace cli
