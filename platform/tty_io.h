// Low-level output to the terminal or a pipe, shared by the screen, the
// pictures, the signal handlers and the program runner.
#pragma once

#include <cstddef>

namespace platform {

// Back from a suspension: autowrap off, the cursor hidden and bracketed
// paste on again (the screen is drawn again whole at the next repaint).
inline constexpr char kResumeSequence[] = "\x1b[?7l\x1b[?25l\x1b[?2004h";
// Autowrap off (so the last cell of row 25 never scrolls), cursor hidden,
// bracketed paste on (a terminal that has it marks pasted text, so that the
// line ends of one paste answer one prompt only; others ignore the mode),
// colours reset, the whole terminal cleared.
inline constexpr char kStartSequence[] = "\x1b[?7l\x1b[?25l\x1b[?2004h\x1b[0m\x1b[H\x1b[2J";

// The terminal put back: cancel a sequence cut short by a signal (CAN),
// reset the colours, autowrap back on, cursor shown, bracketed paste off,
// cursor to the start of the line below row lastRow (25, or further down
// where a plot's picture reaches in a tall window; a terminal with no row
// below scrolls by one).  Async-signal-safe: formats into buf (at least
// kRestoreBufferSize bytes) and returns the length.
constexpr std::size_t kRestoreBufferSize = 64;
std::size_t FormatRestoreSequence(char* buf, int lastRow);

// Async-signal-safe: write everything, retrying on EINTR and waiting while
// the descriptor would block.  False when the write failed (a closed
// terminal, a full device).
bool WriteAll(int fd, const char* p, std::size_t n);
bool WriteText(int fd, const char* s);

// Milliseconds of the monotonic clock.
long long NowMs();

}  // namespace platform
