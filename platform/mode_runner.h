// The usage-error report of the command-line modes of both programs.
#pragma once

#include <string>

#include "platform/headless.h"

namespace cli {

// A usage error of program's mode (mode empty: of the program itself): the
// message and a pointer to the help on standard error; returns status 2.
int UsageFailure(const std::string& program, const std::string& message, const std::string& mode);

}  // namespace cli
