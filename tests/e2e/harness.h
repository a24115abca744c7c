// End-to-end harness: run a real program binary on a pseudo-terminal and
// read its screen back through a terminal emulator (libvterm), or run it
// with its standard input and output on pipes.
//
//   e2e::WorkDir dir;                         // temp folder with data/* copied in
//   e2e::PtyProgram p(ARRMODEL_BIN, dir.Path());   // 80 x 25, TERM=xterm-256color
//   ASSERT_TRUE(p.WaitForText("YAGI-UDA ARRAY PROGRAM"));
//   EXPECT_EQ(p.TextAt(8, 29, 22), "YAGI-UDA ARRAY PROGRAM");
//   EXPECT_EQ(p.CellAt(8, 29).fg, 15);        // PC colour indices
//   p.Send("x");                              // a key
//   p.Send("YAGI12.DAT\r");                   // a typed line (Enter is CR)
//   ASSERT_TRUE(p.WaitForTextAt(1, 1, "OPERATING ENVIRONMENT"));
//   p.Signal(SIGINT);
//   EXPECT_EQ(p.WaitExit(), 130);
//   EXPECT_TRUE(e2e::SameModes(p.ModesAtStart(), p.Modes()));
//
// Rows and columns count from 1, like the programs' own positions.  Colours
// are PC colour indices (0 black, 1 blue, ... 15 bright white), converted
// from the ANSI colours the program sent; -1 is the terminal's default
// colour and -2 a colour that is no PC colour (256-colour or RGB).
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace e2e {

// A fresh temporary folder; with copyData, the files of the source tree's
// data/ are copied into it.  Removed on destruction.
class WorkDir {
 public:
  explicit WorkDir(bool copyData = true);
  ~WorkDir();
  WorkDir(const WorkDir&) = delete;
  WorkDir& operator=(const WorkDir&) = delete;
  const std::filesystem::path& Path() const { return dir_; }
  void Write(const std::string& name, const std::string& bytes) const;
  std::string Read(const std::string& name) const;  // empty if missing
  bool Exists(const std::string& name) const;

 private:
  std::filesystem::path dir_;
};

struct Cell {
  std::string text;  // the character (UTF-8), " " for an empty cell
  int fg = -1;
  int bg = -1;
};

class PtyProgram {
 public:
  struct Options {
    int rows = 25;
    int cols = 80;
    // Extra environment entries "NAME=value" (they override the defaults:
    // TERM=xterm-256color, LANG=C.UTF-8; COLORTERM, TERM_PROGRAM and the
    // like are removed so that the terminal type alone decides).
    // Extra environment entries; a bare "NAME" removes the variable.
    std::vector<std::string> env;
    // A scripted terminal: when the program writes the first string of a
    // pair, the second is sent back as the terminal's answer.  With replies
    // (or emulatorReplies false) the emulator's own answers are dropped.
    std::vector<std::pair<std::string, std::string>> replies;
    bool emulatorReplies = true;
    // Run the program as a job of a small job-control shell, so that Ctrl-Z
    // stops it (WaitStopped) and Resume continues it, as fg does.
    bool jobControl = false;
    // Emulate the alternate screen (CSI ? 1049 h/l) as a terminal does: the
    // normal screen kept while the program draws on the other one.
    bool altScreen = false;
    // Command-line arguments of the program (none: the interactive program).
    std::vector<std::string> args;
  };

  // Starts binary (no arguments) in workDir on a new pseudo-terminal.  The
  // modes of the terminal are recorded just before the program starts.
  PtyProgram(const std::string& binary, const std::filesystem::path& workDir);
  PtyProgram(const std::string& binary, const std::filesystem::path& workDir, const Options& options);
  ~PtyProgram();  // kills the program if it still runs
  PtyProgram(const PtyProgram&) = delete;
  PtyProgram& operator=(const PtyProgram&) = delete;

  // Type bytes (Enter is "\r", Esc "\x1b", Up "\x1b[A", Ctrl-C "\x03").
  void Send(std::string_view bytes);
  // Read what the program writes for up to ms milliseconds (returns earlier
  // once nothing more arrived for a while) and feed it to the emulator.
  void Pump(int ms = 100);

  // Wait until the text appears anywhere on the screen / at (row, col).
  bool WaitForText(std::string_view text, int timeoutMs = 10000);
  bool WaitForTextAt(int row, int col, std::string_view text, int timeoutMs = 10000);

  // The screen as the emulator has it now.
  std::string RowText(int row) const;                    // cols characters
  std::string TextAt(int row, int col, int length) const;
  std::string ScreenText() const;                        // rows joined with '\n'
  Cell CellAt(int row, int col) const;
  int CursorRow() const;
  int CursorCol() const;
  bool CursorVisible() const { return cursorVisible_; }
  int Bells() const { return bells_; }                   // BEL characters received
  const std::string& Output() const { return output_; }  // every byte received

  // With jobControl: wait until the program has stopped (the shell has the
  // terminal back), and continue it in the foreground.
  bool WaitStopped(int timeoutMs = 5000);
  void Resume();
  // Bytes straight into the emulator, as if someone else wrote them (a
  // shell while the program is stopped).
  void FeedEmulator(std::string_view bytes);

  // Change the size of the terminal (the program gets SIGWINCH).
  void Resize(int rows, int cols);
  int Rows() const { return rows_; }

  pid_t Pid() const { return pid_; }
  void Signal(int sig);  // kill(2) to the program
  bool Running();
  // Wait for the end of the program, reading its output meanwhile.  The
  // status is the exit code, or 128 + the signal that killed it; -1 when it
  // did not end in time.
  int WaitExit(int timeoutMs = 10000);
  bool KilledBySignal() const { return killedBy_ != 0; }

  // The terminal modes (termios) of the pseudo-terminal before the program
  // started, and now (the program's raw mode while it runs).
  const struct termios& ModesAtStart() const { return startModes_; }
  struct termios Modes() const;

 private:
  void Start(const std::string& binary, const std::filesystem::path& workDir, const Options& options);
  void Feed(const char* data, std::size_t n);
  friend struct VtermCallbacks;

  int rows_ = 25, cols_ = 80;
  int master_ = -1;
  pid_t pid_ = -1;
  int status_ = -1;
  int killedBy_ = 0;
  bool exited_ = false;
  struct termios startModes_ {};
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  bool cursorVisible_ = true;
  std::vector<std::pair<std::string, std::string>> replies_;
  std::size_t replyScan_ = 0;
  bool emulatorReplies_ = true;
  int stoppedFd_ = -1, resumeFd_ = -1;
  int bells_ = 0;
  std::string output_;
};

// Two sets of terminal modes are the same (flags, control characters, speeds).
bool SameModes(const struct termios& a, const struct termios& b);

// Run binary in workDir with standard input from the bytes of input and
// standard output and error on pipes.
struct PipedRun {
  std::string out;
  std::string err;
  int status = -1;  // exit code, or 128 + signal; -1 on timeout (the program is killed)
};
PipedRun RunPiped(const std::string& binary, const std::filesystem::path& workDir, const std::string& input,
                  int timeoutMs = 30000, const std::vector<std::string>& extraEnv = {});
// The same with command-line arguments.
PipedRun RunPiped(const std::string& binary, const std::vector<std::string>& args,
                  const std::filesystem::path& workDir, const std::string& input = {}, int timeoutMs = 30000,
                  const std::vector<std::string>& extraEnv = {});

// The text of the value of a JSON key (a number, null, true or false, or
// a whole [..] with what it nests), the first occurrence at or after
// `from`; "<missing KEY>" when there is none.
std::string JsonValue(const std::string& json, const std::string& key, std::size_t from = 0);

}  // namespace e2e
