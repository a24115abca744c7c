#include "design/design_command_line.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "design/design_program.h"
#include "design/design_ranges.h"
#include "design/design_table.h"
#include "base/command_options.h"
#include "base/number_text.h"
#include "base/numeric.h"
#include "base/result_text.h"
#include "base/usage_text.h"
#include "platform/distinct_outputs.h"
#include "platform/headless.h"

namespace design {

namespace {

using base::ParsedArgs;
using base::UsageError;

constexpr const char* kListUsage = "arrdsign list [--frequency MHZ]";
constexpr const char* kWriteUsage =
    "arrdsign write --design D --frequency MHZ [--ground SIGMA,EPSR,HEIGHT] OUTFILE";

// A number the interactive program holds as a 32-bit real, within range
// (NaN, infinite and unreadable values are outside it too).
float FloatArgument(const std::string& option, const std::string& text, const base::NumberRange& range) {
  const double v = base::RangedNumber(option, text, range);
  if (!(std::fabs(v) <= FLT_MAX)) throw base::RangeError(option, text, range.text);
  const float f = base::store32(v);
  // The range holds for the value as held, too.
  if (!((range.aboveLo ? f > range.lo : f >= range.lo) && f <= range.hi)) throw base::RangeError(option, text, range.text);
  return f;
}

// The operating frequency, 1 to 9999 MHz as at the frequency prompt.
float FrequencyArgument(const std::string& text) {
  return FloatArgument("frequency", text, {1, 9999, "1 to 9999 MHz"});
}

std::string ListText(const ParsedArgs& a) {
  const bool atFrequency = a.values.count("frequency") > 0;
  float wavelength = 0;
  std::string text;
  if (atFrequency) {
    const float f = FrequencyArgument(a.values.at("frequency"));
    wavelength = ScaleForFrequency(f).wavelength;
    text += "Stock designs at " + base::TrimBlanks(base::NumberText(f, 7)) + " MHz\n";
  }
  text += "Design  Elements  Length (wavelengths)";
  text += atFrequency ? "  Length (m)  Gain (dBi)\n" : "  Gain (dBi)\n";
  for (int n = 1; n <= kDesignCount; ++n) {
    const CatalogRow& row = DesignCatalog[static_cast<std::size_t>(n - 1)];
    char line[128];
    std::snprintf(line, sizeof line, "%6d  %8d  %20s", n, row.elements, row.wavelengthText);
    text += line;
    if (atFrequency) {
      std::snprintf(line, sizeof line, "  %10s", base::TrimBlanks(ApproxLengthText(n, wavelength)).c_str());
      text += line;
    }
    std::snprintf(line, sizeof line, "  %10s\n", row.gainText);
    text += line;
  }
  return text;
}

// The answers of an interactive session, from the command line.
DesignRun WriteArguments(const ParsedArgs& a) {
  if (a.positional.size() != 1) throw UsageError{a.positional.empty() ? "missing OUTFILE" : "only one OUTFILE may be given"};
  if (!a.values.count("design")) throw UsageError{"missing option '--design'"};
  if (!a.values.count("frequency")) throw UsageError{"missing option '--frequency'"};
  DesignRun run;
  run.fileName = a.positional[0];
  if (const char* dataFile = AnalysisDataFile(run.fileName))
    throw UsageError{std::string(dataFile) + " is a data file of arrmodel; choose another OUTFILE"};
  // Nor another name of one (a link, a path into the installed data folder).
  const std::string clash = platform::OutputClash({}, {{"OUTFILE", run.fileName}});
  if (!clash.empty()) throw UsageError{clash};

  // The environment: free space without --ground, and for three zeros.
  float sigma = 0, epsr = 0, h = 0;
  if (a.values.count("ground")) {
    const std::string& g = a.values.at("ground");
    const auto c1 = g.find(','), c2 = c1 == std::string::npos ? c1 : g.find(',', c1 + 1);
    if (c2 == std::string::npos || g.find(',', c2 + 1) != std::string::npos)
      throw UsageError{"--ground must be SIGMA,EPSR,HEIGHT, three numbers separated by commas, not '" + g + "'"};
    // Each value in its range; three zeros are free space.  A usage error
    // shows the whole --ground value.
    const auto part = [&g](const std::string& text, const base::NumberRange& range) {
      try {
        return FloatArgument("ground", text, range);
      } catch (const UsageError&) {
        throw base::RangeError("ground", g, range.text);
      }
    };
    const char* epsrRange = "SIGMA,EPSR,HEIGHT with the dielectric constant EPSR 1 to 100";
    const char* heightRange = "SIGMA,EPSR,HEIGHT with the height HEIGHT above 0 m (at most 3.4E38 m)";
    sigma = part(g.substr(0, c1), {0, 1000000000, "SIGMA,EPSR,HEIGHT with the conductivity SIGMA 0 to 1E9 S/m"});
    epsr = part(g.substr(c1 + 1, c2 - c1 - 1), {0, 100, epsrRange});
    h = part(g.substr(c2 + 1), {0, FLT_MAX, heightRange});
    if (!(sigma == 0 && epsr == 0 && h == 0)) {
      if (!(epsr >= 1)) throw base::RangeError("ground", g, epsrRange);
      if (!(h > 0)) throw base::RangeError("ground", g, heightRange);
    }
  }
  const Environment e = FreeSpaceForZeros({sigma, epsr, h});
  run.conductivity = e.conductivity;
  run.dielectricConstant = e.dielectricConstant;
  run.height = e.height;

  run.frequencyMHz = FrequencyArgument(a.values.at("frequency"));

  // The design number, rounded halves to even as at the prompt.
  const std::string& designText = a.values.at("design");
  const double d = base::RangedNumber("design", designText, {-32768, 32767, "1 to 11"});
  const int n = base::ToInt16(d);
  if (n < 1 || n > kDesignCount) throw base::RangeError("design", designText, "1 to 11");
  run.designNumber = n;
  return run;
}

int ListMode(const ParsedArgs& a) {
  if (!a.positional.empty()) throw UsageError{"list takes no arguments"};
  const std::string text = ListText(a);
  return platform::RunHeadless([&] {
    platform::WriteOut(text);
    return 0;
  });
}

// Three significant digits, for a note.
std::string NoteNumber(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3g", v);
  return base::ShortestNumber(std::strtod(text, nullptr));
}

// The shortest text that reads back as the 32-bit real (the number as the
// user gave it).
std::string FloatText(float v) {
  char text[64];
  const auto end = std::to_chars(text, text + sizeof text, v).ptr;
  return std::string(text, end);
}

// The note of a height above the interactive program's limit.
std::string HeightLimitNote(const DesignRun& run, const HeightLimit& limit) {
  return "Note: the height " + FloatText(run.height) + " m is above 5 wavelengths over real ground (" +
         NoteNumber(limit.height) + " m at " + FloatText(run.frequencyMHz) +
         " MHz): written as given, for the moment model of arrmodel's modes; the interactive arrdsign would cut it "
         "to 5 wavelengths, as the interactive arrmodel and --model emf do when they read it";
}

int WriteMode(const ParsedArgs& a) {
  DesignRun run = WriteArguments(a);
  return platform::RunHeadless([&] {
    run.scale = ScaleForFrequency(run.frequencyMHz);
    // The height asked for is written; the interactive program would cut it
    // to 5 wavelengths, as the interactive analysis does when it reads it.
    const HeightLimit limit = LimitHeight(run.conductivity, run.dielectricConstant, run.height, run.scale.wavelength);
    if (limit.changed) platform::WriteErr(HeightLimitNote(run, limit) + "\n");
    WriteDesignFile(run);
    return 0;
  });
}

// The modes: name, usage line, help text, options and entry point.
struct Mode {
  const char* name;
  const char* usage;
  const char* help;
  std::vector<base::OptionSpec> options;
  int (*run)(const ParsedArgs&);
};

const std::vector<Mode>& Modes() {
  static const std::vector<Mode> modes = {
      {"list", kListUsage,
       "The stock designs: element count, approximate boom length in wavelengths\n"
                           "(and in metres at --frequency, 1 to 9999 MHz) and gain.\n",
       {{"frequency", true}}, ListMode},
      {"write", kWriteUsage,
       "Write design D (1 to 11) at the frequency (1 to 9999 MHz) as the array file\n"
                           "OUTFILE, byte for byte as the interactive program writes it.\n\n"
                           "  --ground SIGMA,EPSR,HEIGHT  ground conductivity (0 to 1E9 S/m), dielectric\n"
                           "                              constant (1 to 100) and height (m, above 0, at\n"
                           "                              most 3.4E38); free space when left out or all\n"
                           "                              three 0\n"
                           "The height is written as given.  Over real ground a height above 5\n"
                           "wavelengths, which the interactive program would cut to 5 wavelengths (as the\n"
                           "interactive arrmodel and arrmodel --model emf do when they read the file), is\n"
                           "written with a note on standard error; the moment model of arrmodel's modes\n"
                           "analyses the array at the height written.\n",
       {{"design", true}, {"frequency", true}, {"ground", true}}, WriteMode},
  };
  return modes;
}

}  // namespace

int RunDesignCommand(int argc, char** argv) {
  const std::string mode = argv[1];
  if (mode == "--help" || mode == "-h") {
    platform::WriteOut(std::string("Usage: arrdsign                 the interactive design program\n") +
                       base::UsageLines("       ", kListUsage) + base::UsageLines("       ", kWriteUsage) +
                       "       arrdsign --help | --version\n\n"
                       "Stock Yagi-Uda designs of 12 to 22 elements as array files for arrmodel.\n"
                       "'arrdsign MODE --help' describes a mode.\n");
    return 0;
  }
  if (mode == "--version") {
    platform::WriteOut(std::string("arrdsign ") + base::kVersion + "\n");
    return 0;
  }
  for (const Mode& m : Modes()) {
    if (mode != m.name) continue;
    try {
      const ParsedArgs a = base::ParseArgs(argc, argv, 2, m.options);
      if (a.help) {
        platform::WriteOut(base::UsageLines("Usage: ", m.usage) + "\n" + m.help);
        return 0;
      }
      return m.run(a);
    } catch (const UsageError& e) {
      platform::WriteErr(base::UsageReport("arrdsign", e.message, m.name));
      return 2;
    }
  }
  platform::WriteErr(base::UsageReport("arrdsign", "unknown mode '" + mode + "'", ""));
  return 2;
}

}  // namespace design
