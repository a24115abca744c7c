// What the command-line modes warn about: the values of an array file the
// reader corrected, an element too stubby for the moment model's thin-wire
// kernel, and a NEC-2 deck whose segments are too short even for NEC-2's
// extended kernel.  Each cause (one kind of item, one reason) is one
// warning for the run: the element it applies to most, and how many others
// it applies to as well; a sweep that reads its file at every frequency
// names a cause once, with the frequencies at which it applies.  The
// warnings go to standard error as "Warning: ..." lines, before anything
// the run may fault on after reading the file, into the JSON and CSV
// results and into a box at the top of a page.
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
  std::string shown;                 // the value as the line shows it ("9.9 mm long, 2.7 radii"); empty: file and used values
  double firstMHz = 0, lastMHz = 0;  // the frequencies of the analyses it applies to
  int analyses = 0;                  // how many of them
  int others = 0;                    // the other elements the cause applies to (over all the analyses)
  std::string othersWhat;            // what the others are too, after "3 other elements" (" under 40 diameters")
  std::string cause;                 // the kind of item and the reason: one warning each
  std::vector<int> elements;         // 1-based, every element the cause applies to (none: not one of elements)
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
  // A NEC-2 deck of spec with these segments per element whose segments
  // are shorter than NEC-2's extended-kernel limit (2 radii): one warning
  // for the array, naming the element of the shortest.  (Under the reduced
  // kernel's 8 radii the deck holds an EK card, NEC-2's own remedy: no
  // warning.)
  void AddDeckThinWire(const base::ArraySpec& spec, const std::vector<int>& segments);
  // For the moment model: the stubbiest element, when it is shorter than
  // moment::kStubbyLengthDiameters diameters (one line for the array).
  void AddStubbyElements(const base::ArraySpec& spec);

  const std::vector<ModeWarning>& List() const { return list_; }

 private:
  // The warning of one cause at one reading: a new one, or the analyses,
  // frequencies and elements of the warning of the same cause extended.
  void Add(ModeWarning w);
  std::vector<ModeWarning> list_;
};

// The text of one warning after "Warning: NAME: " ("height: 0.1 m in the
// file, 0.26 m used (below lambda/8)"); with analyses, the count of
// analyses of the run (a sweep's frequencies), it says at which of them it
// applies.
std::string WarningText(const ModeWarning& w, int analyses = 0);

// The "Warning: NAME: ..." lines of the warnings, as above.
std::string WarningLines(const std::string& name, const std::vector<ModeWarning>& w, int analyses = 0);

// The same lines one by one, without their line ends (for a page).
std::vector<std::string> WarningLineList(const std::string& name, const std::vector<ModeWarning>& w, int analyses = 0);

// The JSON list [{"item", "file_value", "used_value", "reason", "others",
// "text"}, ...] ("text": WarningText); with sweep, each entry also holds
// "frequencies_mhz": [first, last] and "points" (its text then says at
// which of analyses it applies).  indent: the indent of the key the list is
// the value of.
std::string WarningsJson(const std::vector<ModeWarning>& w, bool sweep, const std::string& indent, int analyses = 0);

// The CSV block: the header "item,file_value,used_value,reason" (with
// sweep: ",first_mhz,last_mhz,points"), then ",others,text", and one line
// per warning.
std::string WarningsCsv(const std::vector<ModeWarning>& w, bool sweep, int analyses = 0);

}  // namespace cli
