// The platform of the command-line modes: the same routines as the
// interactive run, with nothing shown and nothing waited for.  The screen
// is kept in memory only (the message a routine shows before it ends the
// program comes with its ProgramEnd and becomes the error line), every key
// wait is answered at once with Enter, pauses take no time, the speaker is
// silent and plots are only saved as PNG files.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace platform {

class HeadlessPlatform : public Platform {
 public:
  bool KeyWaiting() override { return false; }
  void WaitUntilKeyWaiting() override {}
  int ReadKey() override { return kKeyEnter; }
  void WaitTicks(long) override {}
  void Tone() override {}
  void PresentGraphics(const std::string&) override {}
};

// Run a command-line mode on a HeadlessPlatform with the arithmetic traps
// on.  The status of body is returned.  A fault prints its one error line
// on standard error and gives status 1; a routine that ends the program
// with a failure status after showing a message gives "Error: message"
// (the message of its ProgramEnd) and that status.  An arithmetic trap reports its fault and exits with 1.
// With faultOutput, a run that ends with an error line also writes
// faultOutput(line) on standard output (the line as standard error has it) (the JSON or CSV form of the error,
// for a program that reads the results), unless a write to standard output
// itself failed.
int RunHeadless(const std::function<int()>& body,
                const std::function<std::string(const std::string& line)>& faultOutput = {});

// Results and error lines of the command-line modes.
void WriteOut(std::string_view text);  // standard output; a failed write is a FileWrite fault
void WriteErr(std::string_view text);  // standard error

// While sink is set, WriteOut appends to it instead (the benchmarks time the
// modes without their output).  nullptr: standard output again.
void CaptureOutput(std::string* sink);

}  // namespace platform
