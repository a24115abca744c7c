// Faults that the programs do not handle themselves end the program at once
// with one error report naming the fault.  They are raised as a C++ exception
// and caught by RunProgram (platform/runner), which restores the terminal,
// prints the one line and exits with a non-zero status.  Tests on the virtual
// platform catch ProgramFault and ProgramEnd directly.
#pragma once

#include <exception>
#include <new>
#include <string>

namespace platform {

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
struct ProgramEnd {
  int status = 0;
};

[[noreturn]] void RaiseFault(Fault f, std::string detail = {});

// Runs body (returning an exit status) and turns what it throws into the
// program's ending: a ProgramEnd gives its own status (and sets *ended); a
// fault or any other failure gives status 1 and its one error line in
// *report.
template <typename Body>
int RunCatchingFaults(Body&& body, std::string* report, bool* ended = nullptr) {
  try {
    return body();
  } catch (const ProgramEnd& e) {
    if (ended) *ended = true;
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

}  // namespace platform
