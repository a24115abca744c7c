// The output options of report and sweep: where the result goes (--out),
// which plot files --plots writes (--plot-format), and the models of a
// report (--model both).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "analysis/array_model.h"
#include "base/command_options.h"
#include "platform/distinct_outputs.h"
#include "platform/files.h"

namespace cli {

// --plots and --plot-format png|svg|both: the PNG plots of an interactive
// run, their SVG versions, or both.  --plot-format alone implies --plots.
struct PlotFiles {
  bool png = false, svg = false;
  bool Any() const { return png || svg; }
};
PlotFiles PlotArguments(const base::ParsedArgs& a);
// The first help line of --plot-format (a mode adds the names of its SVG
// files).
extern const char* const kPlotFormatHelp;

// Standard output, or the file --out names (a relative name in the current
// folder, whatever --out-dir says), written whole when the result
// is complete (nothing is written on a fault).  Construct it inside the
// mode's run: a file that cannot be written is a fault before any work.
class ResultOutput {
 public:
  explicit ResultOutput(const base::ParsedArgs& a);
  void Write(const std::string& text);

 private:
  std::unique_ptr<platform::OutFile> file_;
};

// The name given to --out, checked on the command line (UsageError for an
// empty name); "" without --out.
std::string OutArgument(const base::ParsedArgs& a);

// The files report (with --files or plots) and sweep (with plots) write
// besides --out, in the folder of --out-dir (empty: the current one).
std::vector<platform::NamedFile> ReportResultFiles(bool files, const PlotFiles& plots, const std::string& outDir);
std::vector<platform::NamedFile> SweepResultFiles(const PlotFiles& plots, const std::string& outDir);

// A usage error when an output (--out first, then the others) is one of the
// inputs, a data file or another output (platform/distinct_outputs.h).
void RequireDistinctOutputs(const std::vector<platform::NamedFile>& inputs, std::vector<platform::NamedFile> outputs,
                            const base::ParsedArgs& a);

// --model moment|emf|both and --segments: the models of a report, the
// moment model first with both (--segments applies to it).
std::vector<analysis::ModelChoice> ModelChoices(const base::ParsedArgs& a);

// The name of a model's curves and columns: "emf model", "moment model".
std::string ModelLabel(analysis::ModelKind kind);

}  // namespace cli
