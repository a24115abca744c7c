#include "platform/stop_request.h"

#include <signal.h>

namespace platform {

namespace {

volatile sig_atomic_t g_signal = 0;
struct sigaction g_oldInt {}, g_oldTerm {};

void NoteStop(int s) {
  if (g_signal == 0) {
    g_signal = s;
    return;
  }
  // The second request: the default action, at once.
  signal(s, SIG_DFL);
  raise(s);
}

}  // namespace

StopRequest::StopRequest() {
  g_signal = 0;
  struct sigaction sa {};
  sa.sa_handler = NoteStop;
  sa.sa_flags = SA_RESTART;  // reads and writes under way go on
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, &g_oldInt);
  sigaction(SIGTERM, &sa, &g_oldTerm);
}

StopRequest::~StopRequest() {
  sigaction(SIGINT, &g_oldInt, nullptr);
  sigaction(SIGTERM, &g_oldTerm, nullptr);
}

int StopRequest::Signal() { return g_signal; }

}  // namespace platform
