// The command-line modes of the design generator: the design table
// ("list") and the array file of one design ("write"), written by the same
// routine as the interactive program, with the same range rules.
#pragma once

namespace design {

// argv[1] names the mode (or is --help / --version).  Returns the exit
// status: 0, 1 for a fault, 2 for a usage error.
int RunDesignCommand(int argc, char** argv);

}  // namespace design
