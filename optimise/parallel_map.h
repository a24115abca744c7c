// Runs the evaluations of one batch (a generation of the global search) on
// several threads and hands back the results in the order of the batch, so
// that what the search does next never depends on the thread count or on
// which evaluation finished first.
#pragma once

#include <functional>

namespace optimise {

// Runs body(i) for every i in [0, count) on at most `threads` threads (the
// calling one among them; 1 = all on the calling thread).  On the worker
// threads the floating-point traps are held off; an item that throws or
// raises a trapping floating-point exception there is run again on the
// calling thread, in item order and with the caller's traps, so a fault
// surfaces as it would in a serial run: at the first faulty item.
void ParallelMap(int count, int threads, const std::function<void(int)>& body);

}  // namespace optimise
