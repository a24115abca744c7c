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

// Run a command-line mode's entry (command, given argc and argv) in the
// process set up for it: standard input, output and error held open (a
// closed one is taken by /dev/null opened the wrong way, so that no file
// the program opens becomes its output, and a write to it fails), the
// signals of the modes (InstallModeSignalHandlers), and every way out
// accounted for: a fault that escapes the entry is its one error line and
// status 1, and output that did not reach standard output (a full disk, a
// closed descriptor) turns a status 0 into 1 with
// "Error: File write failed: standard output".
int RunCommandLine(int (*command)(int argc, char** argv), int argc, char** argv);

}  // namespace platform
