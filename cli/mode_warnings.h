// What the command-line modes warn about: the values of an array file the
// reader corrected, and a NEC-2 deck whose segments are too short for
// NEC-2's thin-wire kernel.  Each kind (one item, one reason) is reported
// once per run: a sweep that reads its file at every frequency names a
// correction once, with the frequencies at which it applies.  The warnings
// go to standard error as "Warning: ..." lines and into the JSON and CSV
// results.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/array_spec.h"

namespace cli {

struct ModeWarning {
  std::string item;                  // "height", "length of element 3", "NEC-2 deck: segments of element 2"
  std::optional<double> fileValue;   // metres; none for a quantity the file does not hold
  double usedValue = 0;              // metres (at the first frequency where the warning applies)
  std::string reason;                // "below lambda/8", ...
  std::string shown;                 // the value as the line shows it ("9.9 mm long, 2.7 radii"); empty: in metres
  double firstMHz = 0, lastMHz = 0;  // the frequencies of the analyses it applies to
  int analyses = 0;                  // how many of them
};

class ModeWarnings {
 public:
  // The corrections of one reading of the file (at its frequency).
  void AddCorrections(const base::ArraySpec& spec);
  // The corrections of spec that first (the array of another model, read
  // from the same file) has not, their reason followed by "; the " model
  // " only" (the induced-EMF model's limits of the height, beside the
  // moment model's run).
  void AddCorrectionsOfModel(const base::ArraySpec& spec, const base::ArraySpec& first, const std::string& model);
  // A NEC-2 deck of spec with these segments per element whose shortest
  // segments are under NEC-2's reduced-kernel limit (8 radii: the deck
  // holds an EK card) or its extended-kernel limit (2 radii): one warning
  // for the array, naming the element of the shortest.
  void AddDeckThinWire(const base::ArraySpec& spec, const std::vector<int>& segments);
  // For the moment model: the stubbiest element, when it is shorter than
  // moment::kStubbyLengthDiameters diameters (one line for the array).
  void AddStubbyElements(const base::ArraySpec& spec);

  const std::vector<ModeWarning>& List() const { return list_; }

 private:
  void Add(const std::string& item, std::optional<double> fileValue, double usedValue, const std::string& reason,
           double frequencyMHz, const std::string& shown = "");
  std::vector<ModeWarning> list_;
};

// The "Warning: NAME: ..." lines of the warnings; with analyses, the count
// of analyses of the run (a sweep's frequencies), each line says at which
// of them it applies.
std::string WarningLines(const std::string& name, const std::vector<ModeWarning>& w, int analyses = 0);

// The same lines one by one, without their line ends (for a page).
std::vector<std::string> WarningLineList(const std::string& name, const std::vector<ModeWarning>& w, int analyses = 0);

// The JSON list [{"item", "file_value", "used_value", "reason"}, ...]; with
// sweep, each entry also holds "frequencies_mhz": [first, last] and
// "points".  indent: the indent of the key the list is the value of.
std::string WarningsJson(const std::vector<ModeWarning>& w, bool sweep, const std::string& indent);

// The CSV block: the header "item,file_value,used_value,reason" (with
// sweep: ",first_mhz,last_mhz,points") and one line per warning.
std::string WarningsCsv(const std::vector<ModeWarning>& w, bool sweep);

}  // namespace cli
