// The heap of a program that runs many analyses.
#pragma once

namespace platform {

// Keeps freed blocks in the process for the next analysis: the matrices of
// an analysis are large (hundreds of KiB and up), and the C library would
// otherwise map each anew from the system and unmap it when freed, so that
// every page of it is faulted in again by the next analysis (thousands of
// times in an optimisation, where those faults of 15 threads at once also
// queue on the process's one memory map).  Called once, at program start.
void KeepFreedMemory();

}  // namespace platform
