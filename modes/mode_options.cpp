#include "modes/mode_options.h"

#include "patterns/pattern_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "base/fault.h"
#include "moment/model.h"
#include "platform/files.h"

namespace cli {

// The model of the command-line modes unless --model names another.
constexpr analysis::ModelKind kDefaultModel = analysis::ModelKind::Moment;

// ------------------------------------------------------------ common options

namespace {

double OptionalNumber(const ParsedArgs& a, const std::string& name, double fallback, const NumberRange& range) {
  auto it = a.values.find(name);
  return it == a.values.end() ? fallback : RangedNumber(name, it->second, range);
}

}  // namespace

Format FormatArgument(const ParsedArgs& a) {
  auto it = a.values.find("format");
  if (it == a.values.end() || it->second == "text") return Format::Text;
  if (it->second == "json") return Format::Json;
  if (it->second == "csv") return Format::Csv;
  if (it->second == "html") return Format::Html;
  throw UsageError{"invalid format '" + it->second + "' (text, json, csv or html)"};
}

double Z0Argument(const ParsedArgs& a) {
  return OptionalNumber(a, "z0", 50, {0, 1e6, "above 0 and at most 1000000 ohms", true});
}

analysis::ModelChoice DefaultModel() {
  analysis::ModelChoice m;
  m.kind = kDefaultModel;
  return m;
}

analysis::ModelChoice ModelArgument(const ParsedArgs& a) {
  analysis::ModelChoice m = DefaultModel();
  auto it = a.values.find("model");
  if (it != a.values.end()) {
    if (it->second == "emf")
      m.kind = analysis::ModelKind::Emf;
    else if (it->second == "moment")
      m.kind = analysis::ModelKind::Moment;
    else
      throw UsageError{"invalid model '" + it->second + "' (moment or emf)"};
  }
  auto s = a.values.find("segments");
  if (s != a.values.end()) {
    const int k = RangedCount("segments", s->second, 3, kMaxSegments, true);
    if (m.kind != analysis::ModelKind::Moment) throw UsageError{"--segments applies to the moment model only"};
    m.segments = k;
  }
  return m;
}

std::string ModelLine(const analysis::ArrayAnalysis& r) {
  if (r.model == analysis::ModelKind::Moment)
    return "moment (the whole array solved together, " + std::to_string(r.segments) + " segments per element)";
  return "emf (the interactive program's induced-EMF model)";
}

static_assert(moment::kDefaultSegments == 29, "the help below gives the default segmentation");
const char* const kModelHelp =
    "  --model MODEL       moment (default): the moment model of the whole array;\n"
    "                      emf: the interactive program's induced-EMF model, whose\n"
    "                      figures and files are those of an interactive run\n"
    "  --segments K        segments per element of the moment model: odd, 3 to 201\n"
    "                      (default 29); segments shorter than 8 wire radii, beyond\n"
    "                      the thin-wire limit of the model, give a warning\n";

const std::string& OneArray(const ParsedArgs& a) {
  if (a.positional.size() != 1) throw UsageError{a.positional.empty() ? "missing ARRAY" : "only one ARRAY may be given"};
  return a.positional[0];
}

Cuts CutArguments(const ParsedArgs& a) {
  Cuts c;
  c.hasTakeoff = a.values.count("takeoff") > 0;
  c.azimuth = OptionalNumber(a, "azimuth", 0, {-90, 90, "-90 to 90 degrees"});
  c.takeoff = OptionalNumber(a, "takeoff", 0, {0, patterns::kMaxTakeOffDeg, "0 to 89 degrees"});
  return c;
}

std::string OutDirArgument(const ParsedArgs& a) {
  auto it = a.values.find("out-dir");
  if (it == a.values.end()) return {};
  if (it->second.empty()) throw UsageError{"--out-dir needs the name of a folder"};
  return it->second;
}

void PrepareResultFiles(const std::string& folder) {
  if (!folder.empty()) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0)
      platform::RaiseFault(platform::Fault::FileCreate, folder + ": " + std::strerror(errno));
    if (!S_ISDIR(st.st_mode)) platform::RaiseFault(platform::Fault::FileCreate, folder + ": it is not a folder");
  }
  platform::SetOutputFolder(folder);
  platform::RemoveStaleTemporaries(folder.empty() ? "." : folder);
  platform::KeepWrittenFiles(true);
}

double DefaultTakeoff(const ArrayReport& r) {
  if (!r.patternDefined) return 0;
  return r.figures.takeoffDeg > patterns::kMaxTakeOffDeg ? patterns::kMaxTakeOffDeg : r.figures.takeoffDeg;
}

}  // namespace cli
