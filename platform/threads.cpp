#include "platform/threads.h"

#include <csignal>
#include <initializer_list>

#include <pthread.h>

namespace platform {

void BlockSignalsOnWorkerThread() {
  // Everything but the signals a thread raises itself by a fault of its own:
  // a signal sent to the process goes to the main thread, which holds it
  // while a file is put in place.  SIGTRAP and SIGSYS are held too (sent
  // with kill they are as asynchronous as any other; raised by the thread
  // itself the system delivers them all the same).
  sigset_t set;
  sigfillset(&set);
  for (int s : {SIGFPE, SIGSEGV, SIGBUS, SIGILL, SIGABRT}) sigdelset(&set, s);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

}  // namespace platform
