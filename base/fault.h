// Faults that the programs do not handle themselves end the program at once
// with one error report naming the fault.  They are raised as a C++ exception
// and caught by RunProgram (platform/runner), which restores the terminal,
// prints the one line and exits with a non-zero status.  Tests on the virtual
// platform catch ProgramFault and ProgramEnd directly.
#pragma once

#include <exception>
#include <initializer_list>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace base {

enum class Fault {
  FileNotFound,      // a file that must exist cannot be opened
  FileRead,          // an input file exists but cannot be read (permission, a folder, a device ...)
  FileCreate,        // an output file cannot be created
  FileWrite,         // a write or close failed
  PastEnd,           // reading past the end of a file
  Overflow,          // 16-bit integer overflow, real overflow
  DivisionByZero,
  InvalidOperation,  // e.g. square root of a negative number, NaN
  OutOfMemory,       // the array pool cannot satisfy an allocation
  EndOfInput,        // scripted keyboard input ran out where a key was due
  BadInput,          // input rejected with a message of the program's own
  Unsupported        // e.g. a graphics mode that is not known
};

// Short name of a fault for the error line ("Overflow", "File not found", ...).
const char* FaultName(Fault f);

struct ProgramFault {
  Fault fault;
  std::string detail;  // e.g. the file name
  // The one-line error report, e.g. "Error: File not found: GAUSS32.DAT".
  std::string Message() const;
};

// Thrown by EndProgram: the program ends normally, the screen left as it is.
// A stage that ends the program with a failure status after showing a
// message also gives the message as one line (its lines on the screen,
// without their blanks, joined by one blank): the error line of a run that
// shows no screen.
struct ProgramEnd {
  explicit ProgramEnd(int s = 0, std::string m = {}) : status(s), message(std::move(m)) {}
  int status;
  std::string message;
};

[[noreturn]] void RaiseFault(Fault f, std::string detail = {});

// End the program with status 1 after showing the lines of a message on
// the screen: the ProgramEnd gives them as its message.
[[noreturn]] void EndWithMessage(std::initializer_list<std::string_view> lines);

// Runs body (returning an exit status) and turns what it throws into the
// program's ending: a ProgramEnd gives its own status (and is kept in
// *ended); a fault or any other failure gives status 1 and its one error
// line in *report.
template <typename Body>
int RunCatchingFaults(Body&& body, std::string* report, std::optional<ProgramEnd>* ended = nullptr) {
  try {
    return body();
  } catch (const ProgramEnd& e) {
    if (ended) *ended = e;
    return e.status;
  } catch (const ProgramFault& f) {
    *report = f.Message();
  } catch (const std::bad_alloc&) {
    *report = ProgramFault{Fault::OutOfMemory, {}}.Message();
  } catch (const std::exception& e) {
    *report = std::string("Error: ") + e.what();
  } catch (...) {
    *report = "Error: Unexpected failure";
  }
  return 1;
}

}  // namespace base
