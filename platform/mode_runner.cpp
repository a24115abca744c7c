#include "platform/mode_runner.h"

namespace cli {

int UsageFailure(const std::string& program, const std::string& message, const std::string& mode) {
  platform::WriteErr(program + ": " + message + "\nTry '" + program + (mode.empty() ? "" : " " + mode) +
                     " --help' for more information.\n");
  return 2;
}

}  // namespace cli
