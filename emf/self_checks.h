// The start-up self-checks of the model: the quadrature table, MUTUAL,
// DIPOLE and the reflection coefficients against stored references.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "emf/progress.h"

namespace emf {

// One compared quantity of the self-checks.
struct SelfCheckRow {
  std::string check;     // "Quadrature", "Mutual 1", "Mutual 2", "Dipole 1", "Dipole 2", "Reflection"
  std::string quantity;  // e.g. "R", "Im Zin"
  long double computed = 0;
  long double reference = 0;
  long double difference = 0;  // |computed - reference|, extended precision
  float tolerance = 0;
  bool passed = false;  // difference <= tolerance
};

// The warning of a failed check, as the start-up screen shows it on row 10
// from `column` (the line ends after it unless endsLastLine is false).
struct SelfCheckFailure {
  const char* message;
  int column;
  bool endsLastLine;
};

struct SelfCheckOutcome {
  std::vector<SelfCheckRow> rows;          // in the order of the checks
  std::optional<SelfCheckFailure> failure;  // of the first check that failed
};

// The self-checks with quadrature order n (32), in their order: each
// heading and pause, and every change of the working-array pool, reported
// to progress.  With stopAtFailure the run ends after the first check that
// fails; otherwise every check is made.
SelfCheckOutcome RunSelfChecks(int n, Progress& progress, bool stopAtFailure);

}  // namespace emf
