// A long command-line run that keeps what it has when it is asked to stop:
// while a StopRequest lives, Ctrl-C (SIGINT) and SIGTERM (kill, a batch
// system's cancel or time limit) only note the request; the run polls it,
// ends its work and writes its results.  A second signal of either kind
// ends the program at once, as without a StopRequest.
#pragma once

namespace platform {

class StopRequest {
 public:
  StopRequest();
  ~StopRequest();
  StopRequest(const StopRequest&) = delete;
  StopRequest& operator=(const StopRequest&) = delete;

  // 0 while no stop was asked; else the number of the first signal.
  static int Signal();
};

}  // namespace platform
