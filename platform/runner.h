// The program runner: a program's body on the real terminal, with every way
// out of it (normal end, a fault, a signal, an arithmetic trap) leaving the
// terminal as it was.
#pragma once

namespace platform {

// Run a program's body on the real terminal: check the terminal size, set
// up raw mode and the 80 x 25 screen, run body, and on every way out (normal
// end, a fault, a signal, an arithmetic trap) restore the terminal.  A fault
// is reported as one error line on standard error.  Returns the exit status:
// 0, or the status of EndProgram; 1 for a fault or for screen output that
// could not be written; 2 when the terminal is too small or cannot place
// the cursor.  Every signal that would end the process (SIGINT, SIGTERM,
// SIGHUP, SIGQUIT, SIGPIPE, SIGUSR1 ...) exits with 128 + the signal number;
// an arithmetic trap (SIGFPE) reports the fault and exits 1; Ctrl-Z
// suspends the program with the terminal restored.
int RunProgram(void (*body)());

}  // namespace platform
