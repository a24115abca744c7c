// Keys from the terminal or a pipe: bytes read as they come, decoded into
// keys (platform/keys.h), a lone Esc told from an escape sequence by time.
#include "platform/terminal.h"

#include <errno.h>
#include <poll.h>
#include <unistd.h>

#include <string_view>

#include "base/fault.h"
#include "platform/terminal_query.h"
#include "platform/tty_io.h"

namespace platform {

bool TerminalPlatform::FillQueue(bool block) {
  for (;;) {
    if (!keys_.empty()) return true;
    if (auto k = decoder_.Next(false)) {
      keys_.push_back(*k);
      continue;
    }
    if (eof_) {
      if (auto k = decoder_.Next(true)) {
        keys_.push_back(*k);
        continue;
      }
      return false;
    }
    int timeout;
    if (decoder_.Pending()) {
      long long left = escDeadlineMs_ - NowMs();
      if (left <= 0) {
        if (auto k = decoder_.Next(true)) keys_.push_back(*k);
        continue;
      }
      timeout = static_cast<int>(left);
    } else {
      timeout = block ? -1 : 0;
      // On a terminal, an LF typed later is a key of its own, not the end
      // of a CR LF pair (that only comes in one piece, from a pipe or paste).
      if (inTty_) decoder_.ForgetCr();
    }
    pollfd p{in_, POLLIN, 0};
    int r = ::poll(&p, 1, timeout);
    if (r < 0) {
      if (errno == EINTR) {
        if (block && outTty_) Refresh();  // e.g. after a resize
        continue;
      }
      eof_ = true;
      continue;
    }
    if (r == 0) {
      if (!decoder_.Pending() && !block) return false;
      continue;
    }
    char buf[512];
    ssize_t n = ::read(in_, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      eof_ = true;
      continue;
    }
    if (n == 0) {
      eof_ = true;
      continue;
    }
    bool wasPending = decoder_.Pending();
    const std::string_view got(buf, static_cast<std::size_t>(n));
    if (replies_)
      decoder_.Feed(replies_->Scan(got, false));  // a late answer to the start-up queries is no key
    else
      decoder_.Feed(got);
    if (!wasPending) escDeadlineMs_ = NowMs() + kEscapeTimeoutMs;
  }
}

void TerminalPlatform::WaitPoint() {
  if (outTty_)
    Refresh();
  else if (!cursorVisible_)  // while a line is typed, its start was the wait
    Snapshot(false);
}

bool TerminalPlatform::KeyWaiting() {
  if (outTty_) Refresh();
  return FillQueue(false);
}

void TerminalPlatform::WaitUntilKeyWaiting() {
  WaitPoint();
  if (!FillQueue(true)) base::RaiseFault(base::Fault::EndOfInput, "the input ended where a key was due");
}

int TerminalPlatform::ReadKey() {
  WaitPoint();
  if (!FillQueue(true)) base::RaiseFault(base::Fault::EndOfInput, "the input ended where a key was due");
  int k = keys_.front();
  keys_.pop_front();
  keyTakenSinceSnapshot_ = true;
  return k;
}

}  // namespace platform
