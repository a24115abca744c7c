// Signals of a program run on the real terminal: every way the process can
// be ended from outside (Ctrl-C, a closed window, kill) or by an arithmetic
// trap puts the terminal back first.  Ctrl-Z suspends the program with the
// terminal put back, and fg resumes it in raw mode.  A resize and a resume
// are noted for the next repaint.
#pragma once

#include <signal.h>
#include <termios.h>

namespace platform {

// Block the signals that end the program (until RestoreSignalMask), so that
// none arrives between raw mode and the handlers that undo it.
void BlockTerminatingSignals(sigset_t* old);
void RestoreSignalMask(const sigset_t& old);

// What the handlers need to put the terminal back, then install them.
// rawModes are the program's own modes, set again after a suspension.
void ArmSignalRestore(int inFd, int outFd, bool ttyOut, bool raw, const struct termios& saved,
                      const struct termios& rawModes);
// The terminal has been restored: the handlers have nothing left to do.
void DisarmSignalRestore();

// The bytes the handlers write to put the screen back (at the end and on
// Ctrl-Z) and to set it up again after fg, in place of the 80 x 25 screen's
// (platform/tty_io.h); a full-screen view on the alternate screen sets its
// own.  Both must stay valid while armed; nullptr: the defaults again.
void SetScreenSequences(const char* restore, const char* resume);

// The handler of the arithmetic traps, with their error lines prepared (the
// handler only writes): a trap prints the line of its fault ("Error:
// Overflow", ...) and ends the program with status 1, putting the terminal
// back first when ArmSignalRestore armed that.  old receives the handler it
// replaces (may be nullptr).
void InstallArithmeticHandler(struct sigaction* old);

// The lowest terminal row the program's output reaches (25, or the name row
// under a plot's picture in a taller window): putting the terminal back, at
// the end, on a signal or at Ctrl-Z, leaves the cursor below it, so that a
// message or the shell's prompt does not land on the picture.
void SetLastScreenRow(int row);
int LastScreenRow();

// The signals of a command-line mode, where there is no terminal to put
// back: every signal that would end the process ends it with status 128 + n
// and the line "Stopped by SIG..." on standard error (a SIGPIPE of a closed
// output pipe without it), a crash with its "Error: Internal fault" line;
// the temporary file being written is removed, and no core file is ever
// written (its size limit is set to 0).  A SIGHUP that the program was
// started with ignored (nohup) stays ignored.
void InstallModeSignalHandlers();

// True once after the terminal reported a change of its size.
bool TakeResize();
// True once after the program was suspended (Ctrl-Z) and continued: the
// screen must be drawn again whole.
bool TakeResume();

}  // namespace platform
