// How many threads the independent parts of an analysis may use: the
// mutual and self impedances of the assembly and the directions of the
// pattern runs.  Results never depend on it: every value is computed the
// same way on any thread and folded in one fixed order.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform {

// Limit the worker threads to n (n <= 0: the CPUs the process may use,
// platform/usable_cpus.h).  Set once, before an analysis starts.
void SetThreadLimit(int n);

// Starts the worker threads of ThreadLimit() now, in the background, so
// that they are up by the first analysis: called once the limit is set, at
// the start of a program that analyses (they start on first use anyway).
void StartThreads();

// The number of threads an analysis uses now (at least 1).
int ThreadLimit();

// Run body(i) for every i in [0, count), shared out among ThreadLimit()
// threads (the calling one among them), or `threads` when that is given,
// and return per item whether it ran clean: no exception, and none of the
// floating-point exceptions that trap (division by zero, overflow, invalid
// operation).  The items run with those traps held off and must neither
// show anything nor touch the working-array pool.  An item that did not
// run clean is computed once more on the caller's own thread and with its
// own traps, in item order: so a fault ends the program exactly as a
// serial run would, at the first faulty item.  ParallelForAll does that
// itself; ParallelFor leaves it to a caller that computes such an item
// again at its own turn (the assembly, among its progress steps).
// `grain` is the least number of items worth a thread of their own: a
// batch of small items runs on fewer threads, as waking a thread costs
// more than a few of them.  A ParallelFor called from an item of a batch
// shared among threads runs its items on that item's thread, in order: an
// item that is a whole analysis (a sweep's point, an optimiser's
// candidate) keeps its analysis there.
// When the system refuses to start a worker (a limit on processes or on
// memory), the pool runs on the threads it has, down to the calling thread
// alone: the results are the same, only slower.  What it could not start,
// and why ("3 threads could not be started (Resource temporarily
// unavailable); ..."), empty when nothing was refused.
std::string ThreadShortfall();

// Tests: s, when set, is asked before every thread start; false makes that
// start fail as the system's refusal does.
using ThreadStarter = bool (*)();
void SetThreadStarterForTests(ThreadStarter s);

std::vector<char> ParallelFor(int count, const std::function<void(int)>& body, int grain = 1, int threads = 0);

// Every item run as ParallelFor runs them, and then every item that did not
// run clean run again, in item order, on this thread with its traps: by
// again(i) where given (a body that also counts progress leaves the count
// out there), else by body(i).  When it returns, every item has run clean.
void ParallelForAll(int count, const std::function<void(int)>& body, int grain = 1, int threads = 0,
                    const std::function<void(int)>& again = {});

}  // namespace platform
