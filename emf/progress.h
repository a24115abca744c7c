// What the computing routines report while they run.  The interactive
// session shows it (session/screen_progress.h); the command-line modes and
// the tests collect it (ProgressLog).  Every call comes from the main
// thread, in the order of a serial run.
#pragma once

#include <string>
#include <vector>

namespace emf {

class Progress {
 public:
  virtual ~Progress() = default;
  // The impedance matrix is about to be computed.
  virtual void Computing() = 0;
  // A stage begins: its heading on row `row`, then a pause of pauseSeconds.
  virtual void Stage(int row, const char* heading, double pauseSeconds) = 0;
  // The working-array pool has changed (taken or given back).
  virtual void FreeMemory() = 0;
  // A factorisation found its matrix singular.
  virtual void FactorFailed() = 0;
};

// Progress collected, nothing shown.
class ProgressLog : public Progress {
 public:
  void Computing() override {}
  void Stage(int, const char* heading, double) override { stages.emplace_back(heading); }
  void FreeMemory() override { ++freeMemoryReports; }
  void FactorFailed() override { ++factorFailures; }

  std::vector<std::string> stages;  // the headings in order
  int freeMemoryReports = 0;
  int factorFailures = 0;
};

}  // namespace emf
