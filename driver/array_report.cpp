#include "driver/array_report.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "driver/program_flow.h"
#include "platform/fault.h"
#include "platform/files.h"

namespace cli {

ArrayReport Analyse(const std::string& name, const double* frequencyMHz, double z0) {
  // The interactive reader asks again for a name it cannot open; here that
  // is the end, with its cause.  Only a file that can be read is handed to
  // the reader (which finds it missing only if it went meanwhile).
  platform::RequireInputFile(name);
  ArrayReport r;
  const arrayfile::ReadOutcome outcome = frequencyMHz ? arrayfile::ReadArrayFileAt(name, *frequencyMHz, r.spec)
                                                      : arrayfile::ReadArrayFile(name, r.spec);
  if (outcome != arrayfile::ReadOutcome::Ok) {
    platform::RequireInputFile(name);
    platform::RaiseFault(platform::Fault::FileNotFound, name);
  }
  r.ground = flow::GroundOf(r.spec, name);
  r.solution = flow::AnalyseArray(r.spec);
  if (!r.solution.solved)
    platform::RaiseFault(platform::Fault::BadInput,
                         name + ": the impedance matrix of this array cannot be solved; no currents can be computed");
  r.inputs = flow::MakePatternInputs(r.spec, r.ground, r.solution);
  r.patternDefined = patterns::PatternDefined(r.inputs);
  if (r.patternDefined) r.figures = patterns::ComputePatternFigures(r.inputs);
  r.z0 = z0;
  r.swr = patterns::StandingWaveRatio(r.solution.zin, z0);
  return r;
}

std::optional<double> Figure(const ArrayReport& r, double patterns::PatternFigures::*field) {
  if (!r.patternDefined) return std::nullopt;
  return r.figures.*field;
}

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
  return r.figures.takeoffDeg > 89 ? 89 : r.figures.takeoffDeg;
}

}  // namespace cli
