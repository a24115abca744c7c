#include "platform/threads.h"

#include <csignal>
#include <initializer_list>

#include <pthread.h>

namespace platform {

void BlockSignalsOnWorkerThread() {
  sigset_t set;
  sigemptyset(&set);
  for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGWINCH, SIGALRM, SIGCHLD}) sigaddset(&set, s);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

}  // namespace platform
