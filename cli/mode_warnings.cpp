#include "cli/mode_warnings.h"

#include <cmath>

#include "analysis/nec_export.h"
#include "moment/model.h"
#include "base/result_text.h"
#include "base/shown_text.h"

namespace cli {

void ModeWarnings::Add(const std::string& item, std::optional<double> fileValue, double usedValue,
                       const std::string& reason, double frequencyMHz, const std::string& shown) {
  for (ModeWarning& w : list_) {
    if (w.item != item || w.reason != reason) continue;
    w.lastMHz = frequencyMHz;
    ++w.analyses;
    return;
  }
  list_.push_back({item, fileValue, usedValue, reason, shown, frequencyMHz, frequencyMHz, 1});
}

void ModeWarnings::AddCorrections(const base::ArraySpec& spec) {
  for (const base::Correction& c : spec.corrections)
    Add(c.item, c.fileValue, c.usedValue, c.reason, spec.frequencyMHz);
}

void ModeWarnings::AddCorrectionsOfModel(const base::ArraySpec& spec, const base::ArraySpec& first,
                                         const std::string& model) {
  for (const base::Correction& c : spec.corrections) {
    bool shared = false;
    for (const base::Correction& f : first.corrections)
      shared = shared || (f.item == c.item && f.reason == c.reason && f.usedValue == c.usedValue);
    if (!shared) Add(c.item, c.fileValue, c.usedValue, c.reason + "; the " + model + " only", spec.frequencyMHz);
  }
}

void ModeWarnings::AddDeckThinWire(const base::ArraySpec& spec, const std::vector<int>& segments) {
  const analysis::ShortestSegments s = analysis::DeckShortestSegments(spec, segments);
  if (s.element == 0 || s.radii >= analysis::kReducedKernelRadii) return;
  // Radii to one decimal, cut rather than rounded, so that a segment under
  // the limit never reads as on it.
  const std::string radii = base::Fixed(std::floor(s.radii * 10) / 10, 1);
  const std::string reason =
      s.radii >= analysis::kExtendedKernelRadii
          ? "the shortest of the deck: under " + base::ShortestNumber(analysis::kReducedKernelRadii) +
                " radii, beyond NEC-2's reduced thin-wire kernel; the deck needs its extended kernel and holds an EK "
                "card for it"
          : "the shortest of the deck: under " + base::ShortestNumber(analysis::kExtendedKernelRadii) +
                " radii, beyond even NEC-2's extended thin-wire kernel (the EK card of the deck); NEC-2's figures of "
                "it are not to be trusted";
  Add("NEC-2 deck: segments of element " + std::to_string(s.element), std::nullopt, s.lengthM, reason, spec.frequencyMHz,
      base::Millimetres(s.lengthM) + " long, " + radii + " radii");
}

void ModeWarnings::AddStubbyElements(const base::ArraySpec& spec) {
  const base::Array array = base::ArrayOf(spec);
  int stubbiest = -1;
  double ratio = 0;
  for (int m = 0; m < spec.elementCount; ++m) {
    const base::Section& wire = base::OneSection(array.elements[static_cast<std::size_t>(m)], m, "the moment model");
    const double r = wire.lengthM / (wire.diameterCm / 100);
    if (stubbiest < 0 || r < ratio) stubbiest = m, ratio = r;
  }
  if (stubbiest < 0 || !(ratio < moment::kStubbyLengthDiameters)) return;
  const base::Section& wire = array.elements[static_cast<std::size_t>(stubbiest)].sections.front();
  Add("element " + std::to_string(stubbiest + 1), std::nullopt, wire.lengthM,
      "the stubbiest of the array: under " + base::ShortestNumber(moment::kStubbyLengthDiameters) +
          " diameters the end faces, which the moment model leaves out as NEC-2 does, begin to matter",
      spec.frequencyMHz,
      base::Millimetres(wire.lengthM) + " long, " + base::Millimetres(wire.diameterCm / 100) + " thick, " +
          base::Fixed(std::floor(ratio * 10) / 10, 1) + " diameters");
}

std::string WarningLines(const std::string& name, const std::vector<ModeWarning>& list, int analyses) {
  std::string out;
  const std::string shown = base::ShownText(name);
  for (const ModeWarning& w : list) {
    out += "Warning: " + shown + ": " + w.item + ": ";
    if (w.fileValue)
      out += base::ShortestNumber(*w.fileValue) + " m in the file, " + base::ShortestNumber(w.usedValue) + " m used";
    else if (!w.shown.empty())
      out += w.shown;
    else
      out += base::ShortestNumber(w.usedValue) + " m long";
    if (analyses > 0) out += " at " + base::ShortestNumber(w.firstMHz) + " MHz";
    out += " (" + w.reason;
    if (analyses > 0) {
      out += "; at " + std::to_string(w.analyses) + " of the " + std::to_string(analyses) + " frequencies";
      if (w.analyses > 1) out += ", " + base::ShortestNumber(w.firstMHz) + " to " + base::ShortestNumber(w.lastMHz) + " MHz";
    }
    out += ")\n";
  }
  return out;
}

std::vector<std::string> WarningLineList(const std::string& name, const std::vector<ModeWarning>& list, int analyses) {
  std::vector<std::string> lines;
  const std::string text = WarningLines(name, list, analyses);
  for (std::size_t b = 0, e; b < text.size(); b = e + 1) {
    e = text.find('\n', b);
    lines.push_back(text.substr(b, e - b));
  }
  return lines;
}

std::string WarningsJson(const std::vector<ModeWarning>& list, bool sweep, const std::string& indent) {
  if (list.empty()) return "[]";
  std::string j = "[";
  for (std::size_t i = 0; i < list.size(); ++i) {
    const ModeWarning& w = list[i];
    j += std::string(i ? "," : "") + "\n" + indent + "  {\"item\": " + base::JsonString(w.item) +
         ", \"file_value\": " + base::OptionalJson(w.fileValue) + ", \"used_value\": " + base::JsonNumber(w.usedValue) +
         ", \"reason\": " + base::JsonString(w.reason);
    if (sweep)
      j += ", \"frequencies_mhz\": [" + base::JsonNumber(w.firstMHz) + ", " + base::JsonNumber(w.lastMHz) +
           "], \"points\": " + std::to_string(w.analyses);
    j += "}";
  }
  return j + "\n" + indent + "]";
}

namespace {

// A CSV field of text: quoted when it holds a comma, a quote or a line end.
std::string CsvText(const std::string& s) {
  if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
  std::string q = "\"";
  for (char c : s) q += c == '"' ? std::string("\"\"") : std::string(1, c);
  return q + "\"";
}

}  // namespace

std::string WarningsCsv(const std::vector<ModeWarning>& list, bool sweep) {
  std::string c = sweep ? "item,file_value,used_value,reason,first_mhz,last_mhz,points\n"
                        : "item,file_value,used_value,reason\n";
  for (const ModeWarning& w : list) {
    c += CsvText(w.item) + "," + base::OptionalCsv(w.fileValue) + "," + base::CsvNumber(w.usedValue) + "," + CsvText(w.reason);
    if (sweep) c += "," + base::CsvNumber(w.firstMHz) + "," + base::CsvNumber(w.lastMHz) + "," + std::to_string(w.analyses);
    c += "\n";
  }
  return c;
}

}  // namespace cli
