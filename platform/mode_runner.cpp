#include "platform/mode_runner.h"

#include "base/shown_text.h"

namespace cli {

int UsageFailure(const std::string& program, const std::string& message, const std::string& mode) {
  // The message may quote an argument: its control characters are shown
  // escaped, never sent to the terminal.
  platform::WriteErr(program + ": " + platform::ShownText(message) + "\nTry '" + program +
                     (mode.empty() ? "" : " " + mode) + " --help' for more information.\n");
  return 2;
}

}  // namespace cli
