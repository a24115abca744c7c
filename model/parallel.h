// How many threads the independent parts of an analysis may use: the
// mutual and self impedances of the assembly and the directions of the
// pattern runs.  Results never depend on it: every value is computed the
// same way on any thread and folded in one fixed order.
#pragma once

namespace model {

// Limit the worker threads to n (n <= 0: all cores).  Set once, before an
// analysis starts.
void SetThreadLimit(int n);

// The number of threads an analysis uses now (at least 1).
int ThreadLimit();

}  // namespace model
