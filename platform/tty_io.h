// Low-level output to the terminal or a pipe, shared by the screen, the
// pictures, the signal handlers and the program runner.
#pragma once

#include <cstddef>

namespace platform {

// Cancel a sequence cut short by a signal (CAN), reset the colours, autowrap
// back on, cursor shown, cursor to the start of the line below the 25 rows
// (a terminal of exactly 25 rows scrolls by one).
inline constexpr char kRestoreSequence[] = "\x18\x1b[0m\x1b[?7h\x1b[?25h\x1b[25;1H\r\n";
// Back from a suspension: autowrap off and the cursor hidden again (the
// screen is drawn again whole at the next repaint).
inline constexpr char kResumeSequence[] = "\x1b[?7l\x1b[?25l";
// Autowrap off (so the last cell of row 25 never scrolls), cursor hidden,
// colours reset, the whole terminal cleared.
inline constexpr char kStartSequence[] = "\x1b[?7l\x1b[?25l\x1b[0m\x1b[H\x1b[2J";

// Async-signal-safe: write everything, retrying on EINTR and waiting while
// the descriptor would block.  False when the write failed (a closed
// terminal, a full device).
bool WriteAll(int fd, const char* p, std::size_t n);
bool WriteText(int fd, const char* s);

// Milliseconds of the monotonic clock.
long long NowMs();

}  // namespace platform
