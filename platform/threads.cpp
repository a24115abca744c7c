#include "platform/threads.h"

#include <csignal>
#include <initializer_list>

#include <pthread.h>

namespace platform {

void BlockSignalsOnWorkerThread() {
  // Everything but the signals a thread raises itself by a fault of its own.
  sigset_t set;
  sigfillset(&set);
  for (int s : {SIGFPE, SIGSEGV, SIGBUS, SIGILL, SIGABRT, SIGTRAP, SIGSYS}) sigdelset(&set, s);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

}  // namespace platform
