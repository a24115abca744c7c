#include "platform/tty_io.h"

#include <errno.h>
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <cstring>

namespace platform {

bool WriteAll(int fd, const char* p, std::size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        pollfd pf{fd, POLLOUT, 0};
        ::poll(&pf, 1, 100);
        continue;
      }
      return false;
    }
    p += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

bool WriteText(int fd, const char* s) { return WriteAll(fd, s, std::strlen(s)); }

std::size_t FormatRestoreSequence(char* buf, int lastRow) {
  static constexpr char kHead[] = "\x18\x1b[0m\x1b[?7h\x1b[?25h\x1b[?2004l\x1b[";
  static constexpr char kTail[] = ";1H\r\n";
  if (lastRow < 1 || lastRow > 9999) lastRow = 25;
  std::size_t n = 0;
  for (const char* p = kHead; *p; ++p) buf[n++] = *p;
  char digits[8];
  int d = 0;
  for (int v = lastRow; v > 0; v /= 10) digits[d++] = static_cast<char>('0' + v % 10);
  while (d > 0) buf[n++] = digits[--d];
  for (const char* p = kTail; *p; ++p) buf[n++] = *p;
  buf[n] = '\0';
  return n;
}

long long NowMs() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

}  // namespace platform
