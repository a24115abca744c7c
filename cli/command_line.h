// The command-line modes of the analysis program: report, sweep, nec and
// check.  They run the very stages of the interactive run (reader, assembly,
// solution, pattern runs, curve files, plots) on the headless platform, so
// every figure and file agrees with an interactive run.
#pragma once

namespace cli {

// argv[1] names the mode (or is --help / --version).  Returns the exit
// status: 0, 1 for a fault (one "Error: ..." line on standard error), 2 for
// a usage error.
int RunAnalysisCommand(int argc, char** argv);

}  // namespace cli
