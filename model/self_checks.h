#pragma once

namespace model {

// Start-up self-checks with quadrature order n (32).  Returns only when every
// check passes; otherwise shows the failure and ends the program.
void RunSelfChecks(int n);

}  // namespace model
