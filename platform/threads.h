// Worker threads of the analysis and the signals of the process.
#pragma once

namespace platform {

// Called first thing on a worker thread: the asynchronous signals (Ctrl-C,
// Ctrl-Z, SIGTERM, SIGHUP, a window resize and the rest) are blocked there,
// so they always reach the main thread, whose handlers restore the terminal.
void BlockSignalsOnWorkerThread();

}  // namespace platform
