// Running a command-line mode: its body on the headless platform, and the
// usage-error report of both programs.
#pragma once

#include <string>
#include <type_traits>

#include "platform/headless.h"

namespace cli {

// Run a mode's body (a callable returning the exit status) on the headless
// platform: a fault becomes its one error line and status 1.
template <typename Body>
int RunHeadlessMode(Body&& body) {
  using F = std::remove_reference_t<Body>;
  return platform::RunHeadless([](void* c) { return (*static_cast<F*>(c))(); }, &body);
}

// A usage error of program's mode (mode empty: of the program itself): the
// message and a pointer to the help on standard error; returns status 2.
int UsageFailure(const std::string& program, const std::string& message, const std::string& mode);

}  // namespace cli
