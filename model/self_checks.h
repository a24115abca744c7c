#pragma once

#include <string>
#include <vector>

namespace model {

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

// Every row of the self-checks with quadrature order n, in the order the
// start-up checks compare them, without stage headings or pauses.
std::vector<SelfCheckRow> SelfCheckTable(int n);

// Start-up self-checks with quadrature order n (32).  Returns only when every
// check passes; otherwise shows the failure and ends the program.
void RunSelfChecks(int n);

}  // namespace model
