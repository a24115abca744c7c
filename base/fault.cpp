#include "base/fault.h"

#include "base/number_text.h"

namespace base {

const char* FaultName(Fault f) {
  switch (f) {
    case Fault::FileNotFound: return "File not found";
    case Fault::FileRead: return "File cannot be read";
    case Fault::FileCreate: return "File cannot be created";
    case Fault::FileWrite: return "File write failed";
    case Fault::PastEnd: return "Input past end of file";
    case Fault::Overflow: return "Overflow";
    case Fault::DivisionByZero: return "Division by zero";
    case Fault::InvalidOperation: return "Invalid operation";
    case Fault::OutOfMemory: return "Out of memory";
    case Fault::EndOfInput: return "End of scripted input";
    case Fault::BadInput: return "Bad input";
    case Fault::Unsupported: return "Unsupported";
  }
  return "Error";
}

std::string ProgramFault::Message() const {
  std::string m = "Error: ";
  m += FaultName(fault);
  if (!detail.empty()) {
    m += ": ";
    m += detail;
  }
  return m;
}

void RaiseFault(Fault f, std::string detail) { throw ProgramFault{f, std::move(detail)}; }

void EndWithMessage(std::initializer_list<std::string_view> lines) {
  std::string message;
  for (std::string_view l : lines) {
    const std::string line = base::TrimBlanks(l);
    if (line.empty()) continue;
    if (!message.empty()) message += ' ';
    message += line;
  }
  throw ProgramEnd{1, message};
}

}  // namespace base
