// The terminal platform driven through pipes and a pseudo-terminal, and
// RunProgram's ways out (death tests: each runs in a child process).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <stdlib.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cfloat>
#include <cstring>
#include <fenv.h>
#include <chrono>
#include <cmath>
#include <new>
#include <stdexcept>
#include <string>
#include <atomic>
#include <optional>
#include <utility>
#include <vector>
#include <mutex>
#include <thread>

#include "platform/console.h"
#include "base/fault.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/headless.h"
#include "graphics/picture_output.h"
#include "graphics/png_image.h"
#include "platform/terminal.h"
#include "platform/terminal_query.h"
#include "tests/kitty_image.h"

namespace {

using platform::TerminalPlatform;

// Gathers bytes until waitMs pass with nothing new, so each chunk that arrives starts the wait
// again. Polling first means the read is tried when there is data or a closed far end. A timeout,
// a poll error, end of file and a read error all end the loop, and what was gathered so far is
// returned.
std::string ReadAvailable(int fd, int waitMs = 50) {
  std::string s;
  char buf[65536];
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, waitMs) <= 0) break;
    ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) break;
    s.append(buf, static_cast<std::size_t>(n));
  }
  return s;
}

// A TerminalPlatform with its keys and its screen on pipes.
struct PipePlatform {
  // Index 0 is the reading end of a pipe and 1 the writing end: the test writes keysIn[1] and
  // reads screenOut[0], the platform holds the other two.
  int keysIn[2], screenOut[2];
  TerminalPlatform* tp = nullptr;
  // The checks here are EXPECT, not ASSERT, because an ASSERT returns from its function with a
  // value and so does not compile in a constructor. The platform becomes the current one after it
  // has started, so the free functions of platform:: reach it from then on.
  PipePlatform() {
    EXPECT_EQ(pipe(keysIn), 0);
    EXPECT_EQ(pipe(screenOut), 0);
    // The flag is set on the test's end alone; the platform's writing end stays as pipe() made it.
    fcntl(screenOut[0], F_SETFL, O_NONBLOCK);
    tp = new TerminalPlatform(keysIn[0], screenOut[1]);
    std::string err;
    EXPECT_TRUE(tp->Start(&err)) << err;
    platform::SetCurrent(tp);
  }
  // Finish runs while both pipes are still open, since it may write a last snapshot. A test may
  // have called Finish itself, so it has to bear a second call. The descriptors are closed last,
  // after the platform that uses them is gone.
  ~PipePlatform() {
    tp->Finish();
    platform::SetCurrent(nullptr);
    delete tp;
    // EndInput leaves -1 behind, which keeps the same descriptor number from being closed twice.
    for (int fd : {keysIn[0], keysIn[1], screenOut[0], screenOut[1]})
      if (fd >= 0) close(fd);
  }
  // A failed ASSERT here returns from Type, not from the test that called it.
  void Type(const std::string& bytes) { ASSERT_EQ(write(keysIn[1], bytes.data(), bytes.size()), (ssize_t)bytes.size()); }
  // This is the sole writing end, so after it closes the platform still reads the bytes left in
  // the pipe and then gets end of file.
  void EndInput() {
    close(keysIn[1]);
    keysIn[1] = -1;
  }
  std::string Screen() { return ReadAvailable(screenOut[0], 10); }
};

TEST(TerminalPipes, NotTerminals) {
  PipePlatform p;
  EXPECT_FALSE(p.tp->InputIsTerminal());
  EXPECT_FALSE(p.tp->OutputIsTerminal());
}

TEST(TerminalPipes, KeysByteByByteWithEnterForms) {
  PipePlatform p;
  // Carriage return with line feed, line feed alone and carriage return alone must each give one
  // 13. The byte 0x7f comes back as 8, so these twelve bytes make eight keys.
  p.Type("a\r\nb\nc\r\x1b[A\x7f");
  p.EndInput();
  std::vector<int> keys;
  for (int i = 0; i < 8; ++i) keys.push_back(p.tp->ReadKey());
  EXPECT_EQ(keys, (std::vector<int>{'a', 13, 'b', 13, 'c', 13, platform::kKeyUp, 8}));
  // At the end of input KeyWaiting just says no, while ReadKey has nothing it could return and
  // raises the fault.
  EXPECT_FALSE(p.tp->KeyWaiting());
  try {
    p.tp->ReadKey();
    FAIL() << "no fault at the end of input";
  } catch (const base::ProgramFault& f) {
    EXPECT_EQ(f.fault, base::Fault::EndOfInput);
    EXPECT_NE(f.Message().find("End of scripted input"), std::string::npos);
  }
}

TEST(TerminalPipes, KeyWaitingLeavesTheKeyWaiting) {
  PipePlatform p;
  EXPECT_FALSE(p.tp->KeyWaiting());
  p.Type("q");
  EXPECT_TRUE(p.tp->KeyWaiting());
  EXPECT_TRUE(p.tp->KeyWaiting());
  // With a key already in the pipe this returns at once and, like KeyWaiting, leaves the key for
  // ReadKey.
  p.tp->WaitUntilKeyWaiting();
  EXPECT_TRUE(p.tp->KeyWaiting());
  EXPECT_EQ(p.tp->ReadKey(), 'q');
  EXPECT_FALSE(p.tp->KeyWaiting());
}

TEST(TerminalPipes, LoneEscAfterTimeout) {
  PipePlatform p;
  // The pipe stays open, so the Esc could still be the start of a sequence; ReadKey can tell it is
  // a key of its own only by waiting for bytes that do not come.
  p.Type("\x1b");
  auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(p.tp->ReadKey(), platform::kKeyEsc);
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
  // The elapsed time is cut to whole milliseconds, so the lower bound is set 5 ms under the
  // timeout.
  EXPECT_GE(ms, TerminalPlatform::kEscapeTimeoutMs - 5);
  p.Type("x");
  EXPECT_EQ(p.tp->ReadKey(), 'x');
}

TEST(TerminalPipes, SequenceSplitWithinTimeoutIsOneKey) {
  PipePlatform p;
  p.Type("\x1b[");
  p.Type("B");
  EXPECT_EQ(p.tp->ReadKey(), platform::kKeyDown);
}

TEST(TerminalPipes, WaitTicksSleepsAndKeepsKeys) {
  PipePlatform p;
  // The key is there before the pause begins: a wait that a key could cut short would return early
  // and miss the 490 ms below.
  p.Type("k");
  auto t0 = std::chrono::steady_clock::now();
  p.tp->WaitTicks(9);  // 9 / 18.2065 s = 0.494 s
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
  EXPECT_GE(ms, 490);
  EXPECT_LT(ms, 900);
  EXPECT_TRUE(p.tp->KeyWaiting());
  EXPECT_EQ(p.tp->ReadKey(), 'k');
}

TEST(TerminalPipes, SnapshotAtEachWaitAndAtTheEnd) {
  PipePlatform p;
  p.tp->Locate(8, 29);
  p.tp->Print("YAGI-UDA ARRAY PROGRAM");
  // One write serves two waits: the x answers AnyKeyPause, and the rest up to the line feed is the
  // line that PromptLine reads.
  p.Type("xNAME.DAT\n");
  platform::AnyKeyPause(22, 36);
  std::string first = p.Screen();
  // A snapshot is 25 rows of 80 cells and a line feed, 2025 bytes. The cell at row r, column c
  // lies at (r - 1) * 81 + c - 1, so the text located at 8, 29 starts at 7 * 81 + 28 = 595.
  ASSERT_EQ(first.size(), 25u * 81u);
  EXPECT_EQ(first.substr(7 * 81 + 28, 22), "YAGI-UDA ARRAY PROGRAM");
  EXPECT_EQ(first.substr(21 * 81 + 35, 11), "Any key ...");
  platform::Current().Clear();
  platform::LocateCursor(7, 14);
  std::string line = platform::PromptLine("YAGI FILENAME (including extension)");
  EXPECT_EQ(line, "NAME.DAT");
  std::string second = p.Screen();  // one snapshot at the start of the line, none per key
  ASSERT_EQ(second.size(), 25u * 81u);
  // The prompt has 35 characters and PromptLine adds a question mark and a blank, which makes 37.
  // The last snapshot below has the 8 typed characters after them, hence 45.
  EXPECT_EQ(second.substr(6 * 81 + 13, 37), "YAGI FILENAME (including extension)? ");
  // The typed line changed the screen after the last snapshot, so Finish has something new to
  // write.
  p.tp->Finish();
  std::string last = p.Screen();
  ASSERT_EQ(last.size(), 25u * 81u);
  EXPECT_EQ(last.substr(6 * 81 + 13, 45), "YAGI FILENAME (including extension)? NAME.DAT");
}

TEST(TerminalPipes, SameScreenWaitedTwiceWithoutAKeyIsOneSnapshot) {
  PipePlatform p;
  p.Type("ab");
  p.tp->WaitUntilKeyWaiting();
  p.tp->WaitUntilKeyWaiting();
  // Two waits on one screen give 2025 bytes; a snapshot for each of them would give 4050.
  EXPECT_EQ(p.Screen().size(), 25u * 81u);
  p.tp->ReadKey();  // a snapshot before it was taken already
  EXPECT_EQ(p.Screen().size(), 0u);
  p.tp->ReadKey();  // a key was taken since: a new wait, a new snapshot
  EXPECT_EQ(p.Screen().size(), 25u * 81u);
}

TEST(TerminalPipes, PlotWaitNamesThePng) {
  if (!platform::LookupGraphicsMode(12)) GTEST_SKIP() << "graphics modes not built yet";
  PipePlatform p;
  p.Type("k");
  p.tp->SetGraphicsMode(12);
  p.tp->PresentGraphics("ELEVPATT.PNG");
  p.tp->WaitUntilKeyWaiting();
  std::string s = p.Screen();
  // The line about the plot comes after the 25 text rows, so it starts at offset 25 * 81 and the
  // text part keeps its layout.
  ASSERT_EQ(s.size(), 25u * 81u + std::string("Plot saved as ELEVPATT.PNG\n").size());
  EXPECT_EQ(s.substr(25 * 81), "Plot saved as ELEVPATT.PNG\n");
  p.tp->ReadKey();
  // Clear ends the plot, so the snapshot written by Finish must no longer name the file.
  p.tp->Clear();
  p.tp->Finish();
  EXPECT_EQ(p.Screen().find("Plot saved"), std::string::npos);
}

// ---------------------------------------------------------------- on a pseudo-terminal

using Replies = std::vector<std::pair<std::string, std::string>>;

// A TerminalPlatform on a pseudo-terminal; a thread keeps reading what it
// writes (a plot is more than the terminal's buffer holds) and, as a
// scripted terminal, answers each query of replies with its reply.
struct PtyPlatform {
  // The test plays the terminal on the master side; the slave is both input and output of the
  // platform.
  int master = -1, slave = -1;
  TerminalPlatform* tp = nullptr;
  // Settings of the slave as they were before Start, to compare with those after Finish or after a
  // refused start.
  struct termios before {};
  // Guards got, which the reader thread fills and Output empties. The members all and answeredUpTo
  // need no lock of their own, for after construction the reader thread alone uses them.
  std::mutex mu;
  std::string got;
  std::atomic<bool> stop{false};
  std::thread reader;
  std::string all;  // everything written, for the scripted answers
  // Offset in all just past the last query answered; the next search starts here, so one query
  // does not get two answers.
  std::size_t answeredUpTo = 0;
  Replies replies;
  // The window size and the saved settings must be in place before Start, and so must the reader
  // thread, because Start may send queries and wait for the answers. With start false the test
  // calls Start itself, to time it or to see it refuse.
  explicit PtyPlatform(int cols = 80, int rows = 25, bool start = true, Replies answers = {})
      : replies(std::move(answers)) {
    const char* term = getenv("TERM");
    // A missing, empty or dumb TERM is replaced, so the tests do not depend on how they were
    // launched. The new value stays set for the rest of the process.
    if (!term || !*term || std::string(term) == "dumb") setenv("TERM", "xterm-256color", 1);
    // O_NOCTTY, here and on the slave, keeps the pseudo-terminal from becoming the controlling
    // terminal of the test process.
    master = posix_openpt(O_RDWR | O_NOCTTY);
    EXPECT_GE(master, 0);
    // Both calls must come before the slave is opened; until unlockpt the slave cannot be opened.
    grantpt(master);
    unlockpt(master);
    slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    EXPECT_GE(slave, 0);
    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(cols);
    ws.ws_row = static_cast<unsigned short>(rows);
    ioctl(slave, TIOCSWINSZ, &ws);
    tcgetattr(slave, &before);
    fcntl(master, F_SETFL, O_NONBLOCK);
    reader = std::thread([this] {
      char buf[65536];
      while (!stop) {
        pollfd p{master, POLLIN, 0};
        // The 10 ms limit lets the loop look at stop regularly even when nothing is written.
        if (poll(&p, 1, 10) <= 0) continue;
        ssize_t n = read(master, buf, sizeof buf);
        if (n > 0) {
          std::lock_guard<std::mutex> l(mu);
          got.append(buf, static_cast<std::size_t>(n));
          all.append(buf, static_cast<std::size_t>(n));
          // The search runs over all, not over the new chunk, so a query split over two reads is
          // still found. Entries must be listed in the order in which the queries are sent: once a
          // later query is answered, an earlier one is looked for only behind it. For example a=q
          // stands before the attributes query in the kitty cases.
          for (const auto& [query, reply] : replies) {
            std::size_t at = all.find(query, answeredUpTo);
            if (at == std::string::npos) continue;
            answeredUpTo = at + query.size();
            // What is written to the master arrives as input on the slave, just as typed keys do.
            ssize_t w = write(master, reply.data(), reply.size());
            (void)w;
          }
        }
      }
    });
    tp = new TerminalPlatform(slave, slave);
    if (start) {
      std::string err;
      EXPECT_TRUE(tp->Start(&err)) << err;
    }
    platform::SetCurrent(tp);
  }
  ~PtyPlatform() {
    // The reader still runs while the platform is deleted, so output written then is drained. The
    // thread is joined before the descriptors close, or it could poll one that is already closed.
    platform::SetCurrent(nullptr);
    delete tp;
    stop = true;
    reader.join();
    close(slave);
    close(master);
  }
  // What was written since the last call (after it has settled).
  std::string Output() {
    // No real size equals this value, so at least two rounds are made: the output counts as
    // settled when its size is the same in two looks about 30 ms apart.
    std::size_t last = static_cast<std::size_t>(-1);
    for (;;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      // The lock is taken after the sleep and released at the end of each round, so the reader can
      // append meanwhile. It is also released by the break, before the lock below takes the same
      // mutex again.
      std::lock_guard<std::mutex> l(mu);
      if (got.size() == last) break;
      last = got.size();
    }
    std::lock_guard<std::mutex> l(mu);
    std::string s;
    s.swap(got);
    return s;
  }
  void Type(const std::string& s) { ASSERT_EQ(write(master, s.data(), s.size()), (ssize_t)s.size()); }
};

// Compares the four flag words and the control characters; the remaining fields, such as the line
// speeds, are left out.
bool Same(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag && a.c_cflag == b.c_cflag &&
         memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

TEST(TerminalPty, RawModeAndRestore) {
  PtyPlatform p;
  EXPECT_TRUE(p.tp->InputIsTerminal());
  EXPECT_TRUE(p.tp->OutputIsTerminal());
  termios during{};
  tcgetattr(p.slave, &during);
  EXPECT_EQ(during.c_lflag & (ICANON | ECHO), 0u);
  EXPECT_NE(during.c_lflag & ISIG, 0u);  // Ctrl-C still interrupts
  // Without output processing a line feed does not return to column 1, so the platform has to send
  // the carriage return itself, as the ending checked below does.
  EXPECT_EQ(during.c_oflag & OPOST, 0u);
  std::string start = p.Output();
  EXPECT_NE(start.find("\x1b[?25l"), std::string::npos);  // cursor hidden
  EXPECT_EQ(start.find("\x1b[?1049h"), std::string::npos);  // no alternate screen
  p.tp->Finish();
  termios after{};
  tcgetattr(p.slave, &after);
  EXPECT_TRUE(Same(p.before, after));
  // The earlier Output call emptied the buffer, so this holds only what came after it, the bytes
  // of Finish.
  std::string end = p.Output();
  EXPECT_NE(end.find("\x1b[0m"), std::string::npos);
  EXPECT_NE(end.find("\x1b[?25h"), std::string::npos);
  // The cursor goes to the last row and then on to a new line, so what follows the program starts
  // below its screen.
  EXPECT_NE(end.find("\x1b[25;1H\r\n"), std::string::npos);
}

TEST(TerminalPty, FinishShowsWhatWasPrintedAfterTheLastWait) {
  PtyPlatform p;
  // This paints the whole screen once, and the output is thrown away; what Finish writes later is
  // then just the difference.
  p.tp->Refresh();
  p.Output();
  p.tp->Locate(10, 22);
  p.tp->Print("Error in Element Spacing Data ...");
  p.tp->Finish();
  std::string out = p.Output();
  // Unchanged blanks between the words may be skipped or written again.
  size_t text = out.find("\x1b[10;22H\x1b[97;44mError");
  EXPECT_NE(out.find("Element"), std::string::npos);
  EXPECT_NE(out.find("Data ..."), std::string::npos);
  size_t restore = out.find("\x1b[?25h");
  ASSERT_NE(text, std::string::npos) << out;
  ASSERT_NE(restore, std::string::npos);
  // The message has to be on the screen before the cursor is shown again, for that belongs to
  // giving the terminal back.
  EXPECT_LT(text, restore);
}

TEST(TerminalPty, TooSmallDoesNotStart) {
  // Each size misses the minimum by one, first in columns, then in rows.
  for (auto [c, r] : {std::pair{79, 25}, std::pair{80, 24}}) {
    PtyPlatform p(c, r, false);
    std::string err;
    EXPECT_FALSE(p.tp->Start(&err));
    EXPECT_NE(err.find("80 x 25"), std::string::npos) << err;
    termios now{};
    tcgetattr(p.slave, &now);
    // A refused start must leave no trace: the settings are as before and not one byte was
    // written.
    EXPECT_TRUE(Same(p.before, now));
    EXPECT_EQ(p.Output(), "");
  }
}

TEST(TerminalPty, RefreshPaintsColoursAndOnlyChanges) {
  PtyPlatform p;
  p.Output();
  p.tp->Refresh();
  std::string full = p.Output();
  // Bright white on blue: ANSI 97 on 44.
  EXPECT_NE(full.find("\x1b[97;44m"), std::string::npos);
  // The first Refresh has no earlier picture to compare with, so it clears the terminal and paints
  // everything.
  EXPECT_NE(full.find("\x1b[2J"), std::string::npos);
}

TEST(TerminalPty, RefreshWritesOnlyTheChangedCells) {
  PtyPlatform p;
  p.tp->Refresh();
  p.Output();
  // Colour 14 is bright yellow, ANSI 93, and 4 is red, as background ANSI 41. The two numberings
  // swap red and blue, so 4 does not become 44.
  p.tp->SetColours(14, 4);
  p.tp->Locate(3, 5);
  p.tp->Print("Hi");
  p.tp->Refresh();
  EXPECT_EQ(p.Output(), "\x1b[3;5H\x1b[93;41mHi");
  // Nothing changed since the last Refresh, so not even a cursor movement may be written.
  p.tp->Refresh();
  EXPECT_EQ(p.Output(), "");
  p.tp->SetColours(6, 0);  // brown is ANSI yellow 33; black background 40
  // The last cell of the screen is written like the others, with nothing sent after it that could
  // scroll the terminal.
  p.tp->Locate(25, 80);
  p.tp->Print("z");
  p.tp->Refresh();
  EXPECT_EQ(p.Output(), "\x1b[25;80H\x1b[33;40mz");
}

TEST(TerminalPty, CursorShownOnlyWhileALineIsTyped) {
  PtyPlatform p;
  p.tp->Locate(7, 14);
  p.tp->Print("NAME? ");
  p.Type("AB\r");
  std::string line = p.tp->ReadLine();
  EXPECT_EQ(line, "AB");
  std::string out = p.Output();
  // The prompt starts in column 14 and has 6 characters, so the cursor appears in column 20.
  size_t shown = out.find("\x1b[7;20H\x1b[?25h");
  EXPECT_NE(shown, std::string::npos) << out;
  p.tp->Refresh();
  EXPECT_NE(p.Output().find("\x1b[?25l"), std::string::npos);
}

TEST(TerminalPty, KeysFromTheTerminal) {
  PtyPlatform p;
  // Four keys in one write: Enter, Esc [ D for left, Esc O P for F1, and 0x7f for backspace. The
  // scanner has to find where each one ends.
  p.Type("\r\x1b[D\x1bOP\x7f");
  EXPECT_EQ(p.tp->ReadKey(), platform::kKeyEnter);
  EXPECT_EQ(p.tp->ReadKey(), platform::kKeyLeft);
  EXPECT_EQ(p.tp->ReadKey(), platform::kKeyF1);
  EXPECT_EQ(p.tp->ReadKey(), platform::kKeyBackspace);
  // Typed after the others were read, so no byte follows that could make a sequence of it.
  p.Type("\x1b");
  EXPECT_EQ(p.tp->ReadKey(), platform::kKeyEsc);
}

TEST(TerminalPty, ToneRingsTheBell) {
  PtyPlatform p;
  p.Output();
  p.tp->Tone();
  EXPECT_EQ(p.Output(), "\a");
}

// The pair holds the TERM value to set and the protocol expected for it.
class TerminalPtyGraphics : public ::testing::TestWithParam<std::pair<const char*, const char*>> {};

TEST_P(TerminalPtyGraphics, PlotShownThenTextComesBackWhole) {
  if (!platform::LookupGraphicsMode(12)) GTEST_SKIP() << "graphics modes not built yet";
  const char* oldTerm = getenv("TERM");
  // The value is copied because setenv may invalidate what getenv returned. After that oldTerm
  // serves only to tell an unset TERM from an empty one.
  std::string saved = oldTerm ? oldTerm : "";
  setenv("TERM", GetParam().first, 1);
  // The renderer must be installed before the platform starts, since the start asks the terminal
  // about pictures only when there is a renderer.
  graphics::InstallPictureOutput();
  {
    PtyPlatform p;
    p.tp->Locate(8, 29);
    p.tp->Print("TEXT BEFORE");
    p.tp->Refresh();
    p.Output();
    p.tp->SetGraphicsMode(12);
    p.tp->Graphics().SetColours(14, 1);
    p.tp->Graphics().Clear();
    p.tp->Graphics().Line(0, 0, 639, 479);
    p.tp->PresentGraphics("XY.PNG");
    EXPECT_EQ(p.tp->LastGraphicsProtocol(), GetParam().second);
    std::string img = p.Output();
    EXPECT_GT(img.size(), 200u);
    if (std::string(GetParam().second) == "kitty") {
      EXPECT_NE(img.find("\x1b_G"), std::string::npos);
    }
    if (std::string(GetParam().second) == "sixels") {
      EXPECT_NE(img.find("\x1bP"), std::string::npos);
    }
    // The key wait of the plot must not paint the text over the image.
    p.tp->Refresh();
    // While the plot is up a Refresh writes nothing, although the text cells have not been taken
    // back.
    EXPECT_EQ(p.Output(), "");
    p.tp->Clear();
    p.tp->Locate(1, 1);
    p.tp->Print("AFTER");
    p.tp->Refresh();
    std::string again = p.Output();
    EXPECT_NE(again.find("\x1b[2J"), std::string::npos);
    // Every one of the 2000 cells is written again: 1995 blanks and "AFTER".
    EXPECT_NE(again.find("AFTER"), std::string::npos);
    // The cells the plot covered cannot be skipped as unchanged. AFTER takes 5 of the 2000 cells,
    // and the other 1995 must arrive as blanks.
    size_t blanks = 0;
    for (char c : again) blanks += c == ' ';
    EXPECT_GE(blanks, 1995u);
    if (std::string(GetParam().second) == "kitty") {
      // An image in the kitty protocol is deleted by a command of its own, a=d.
      EXPECT_NE(again.find("\x1b_Ga=d"), std::string::npos);
    }
  }
  if (oldTerm)
    setenv("TERM", saved.c_str(), 1);
  else
    unsetenv("TERM");
}

// The scripted terminal has no replies in this suite, so the TERM name alone decides.
INSTANTIATE_TEST_SUITE_P(Terms, TerminalPtyGraphics,
                         ::testing::Values(std::pair{"xterm-256color", "symbols"}, std::pair{"xterm-kitty", "kitty"},
                                           std::pair{"mlterm", "sixels"}));

// ---------------------------------------------------------------- asking the terminal

// Environment variables set for one test and put back after it.
class ScopedEnv {
 public:
  // An entry NAME=value sets the variable and a bare NAME unsets it. The old value is saved before
  // each change, with nullopt for a variable that was not set, so that unset and empty stay apart.
  explicit ScopedEnv(const std::vector<std::string>& entries) {
    for (const std::string& kv : entries) {
      const std::string name = kv.substr(0, kv.find('='));
      const char* old = getenv(name.c_str());
      saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
      if (kv.find('=') == std::string::npos)
        unsetenv(name.c_str());
      else
        setenv(name.c_str(), kv.substr(kv.find('=') + 1).c_str(), 1);
    }
  }
  ~ScopedEnv() {
    // Undone backwards, so that a name listed twice ends with the value it had first: after A=1
    // and A=2 the 1 is put back, then the original.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second)
        setenv(it->first.c_str(), it->second->c_str(), 1);
      else
        unsetenv(it->first.c_str());
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

using test_kitty::KittyImage;
using test_kitty::Unbase64;

// A plot saved as a PNG file in a fresh place, then shown.
struct ShownPlot {
  std::string pngPath;
  std::string png;  // the file's bytes
  std::string shown;
};

// Draws two diagonals in mode 12, saves them, and presents the plot under the name of the saved
// file. The platform must be started already, and the caller must have installed the renderer.
ShownPlot ShowPlot(PtyPlatform& p) {
  ShownPlot plot;
  char tmpl[] = "/tmp/arr-plot-XXXXXX";
  // mkstemp creates the file and so reserves a name no other run has; the descriptor is not needed
  // because SavePng goes by path.
  int fd = mkstemp(tmpl);
  close(fd);
  plot.pngPath = tmpl;
  p.tp->SetGraphicsMode(12);
  p.tp->Graphics().SetColours(14, 1);
  p.tp->Graphics().Clear();
  p.tp->Graphics().Line(0, 0, 639, 479);
  p.tp->Graphics().Line(0, 479, 639, 0);
  graphics::SavePng(p.tp->Graphics(), plot.pngPath);
  // A file that cannot be read gives an empty string here, which the caller has to check for.
  plot.png = platform::ReadFileBytes(plot.pngPath).value_or("");
  // Drops what was written before, so shown holds the output of PresentGraphics alone.
  p.Output();
  p.tp->PresentGraphics(plot.pngPath);
  plot.shown = p.Output();
  // The file is removed only after the output has settled, so it is there for as long as the
  // picture is being written.
  unlink(plot.pngPath.c_str());
  return plot;
}

const std::string kAttributes = "\x1b[?62;22c";       // a VT220-like terminal without sixels
// The parameter 4 in the device attributes is what announces sixel graphics; the rest is the same
// as above.
const std::string kAttributesSixel = "\x1b[?62;4;22c";
const std::string kKittyOk = "\x1b_Gi=31;OK\x1b\\";

// One scripted terminal: what it answers to which query, the environment it runs in, written as
// for ScopedEnv, and the protocol that must come out.
struct AnswerCase {
  const char* name;
  Replies replies;
  std::vector<std::string> env;
  const char* protocol;
  const char* marker;  // a sequence the picture must contain
};

class TerminalAnswers : public ::testing::TestWithParam<AnswerCase> {};

// The protocol follows what the scripted terminal answers; the environment
// counts only when nothing answers.  Every mode names the PNG file on the
// row under the picture.
TEST_P(TerminalAnswers, ChooseTheProtocol) {
  const AnswerCase& c = GetParam();
  // Set before the platform is made and, being declared first, put back after it is destroyed.
  ScopedEnv env(c.env);
  graphics::InstallPictureOutput();
  PtyPlatform p(80, 25, true, c.replies);
  ShownPlot plot = ShowPlot(p);
  EXPECT_EQ(p.tp->LastGraphicsProtocol(), c.protocol);
  EXPECT_NE(plot.shown.find(c.marker), std::string::npos) << c.name;
  EXPECT_NE(plot.shown.find("\x1b[25;1H\x1b[K" + plot.pngPath + " saved"), std::string::npos);
  if (std::string(c.protocol) == "kitty") {
    // The PNG itself goes over the wire, not raw pixels.
    ASSERT_FALSE(plot.png.empty());
    EXPECT_EQ(KittyImage(plot.shown), plot.png);
    // Base64 turns 3 bytes into 4, so the picture with its framing stays under twice the file. Raw
    // pixels would be far more: 640 x 480 at 3 bytes each is 921600.
    EXPECT_LT(plot.shown.size(), plot.png.size() * 2);
  }
  if (std::string(c.protocol) == "iterm2") {
    const std::size_t from = plot.shown.find("inline=1:");
    ASSERT_NE(from, std::string::npos);
    const std::size_t to = plot.shown.find('\a', from);
    // The marker inline=1: has 9 characters; the data runs from there to the closing BEL.
    EXPECT_EQ(Unbase64(plot.shown.substr(from + 9, to - from - 9)), plot.png);
  }
  // Takes the renderer out again, or platforms started by later tests would send queries too.
  platform::SetPictureRenderer(nullptr);
}

// The marker e2 a0 is the start of a Braille character in UTF-8, with which the symbols mode
// draws. An attributes answer without a kitty answer outweighs TERM=xterm-kitty, while with no
// answer at all that name is believed. Under tmux the kitty query arrives wrapped and with its Esc
// doubled, and the picture must be wrapped likewise.
INSTANTIATE_TEST_SUITE_P(
    Terminals, TerminalAnswers,
    ::testing::Values(
        AnswerCase{"SixelAnswer", {{"\x1b[c", kAttributesSixel}}, {"TERM=xterm-256color"}, "sixels", "\x1bP"},
        AnswerCase{"KittyAnswer", {{"a=q", kKittyOk}, {"\x1b[c", kAttributes}}, {"TERM=xterm-256color"}, "kitty",
                   "\x1b_Ga=T,f=100,"},
        AnswerCase{"AnswersOverTheName", {{"\x1b[c", kAttributes}}, {"TERM=xterm-kitty"}, "symbols", "\xe2\xa0"},
        AnswerCase{"ItermByName", {{"\x1b[c", kAttributes}}, {"TERM=xterm-256color", "TERM_PROGRAM=iTerm.app"},
                   "iterm2", "\x1b]1337;File="},
        AnswerCase{"NoAnswer", {}, {"TERM=xterm-256color"}, "symbols", "\xe2\xa0"},
        AnswerCase{"NoAnswerKittyName", {}, {"TERM=xterm-kitty"}, "kitty", "\x1b_Ga=T,f=100,"},
        AnswerCase{"TmuxPassesKittyOn",
                   {{"\x1bPtmux;\x1b\x1b_G", kKittyOk}, {"\x1b[c", kAttributes}},
                   {"TERM=tmux-256color", "TMUX=/tmp/tmux-1/default,1,0"}, "kitty", "\x1bPtmux;\x1b\x1b_Ga=T,f=100,"},
        AnswerCase{"TmuxWithoutPassThrough", {{"\x1b[c", kAttributes}}, {"TERM=tmux-256color", "TMUX=/tmp/t,1,0"},
                   "symbols", "\xe2\xa0"},
        AnswerCase{"TmuxDrawsSixels", {{"\x1b[c", kAttributesSixel}}, {"TERM=screen-256color", "TMUX=/tmp/t,1,0"},
                   "sixels", "\x1bP"}),
    [](const auto& info) { return std::string(info.param.name); });

// With nobody answering, the start waits about 100 ms, not longer.
TEST(TerminalQueries, NoAnswerWaitsBriefly) {
  graphics::InstallPictureOutput();
  PtyPlatform p(80, 25, false);
  const auto t0 = std::chrono::steady_clock::now();
  std::string err;
  ASSERT_TRUE(p.tp->Start(&err)) << err;
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
  EXPECT_GE(ms, 90);
  EXPECT_LT(ms, 400);
  // Shows that the time went into a query that was really sent.
  EXPECT_NE(p.Output().find("\x1b[c"), std::string::npos);
  platform::SetPictureRenderer(nullptr);
}

// Keys typed while the queries are out stay keys; the answers, even late
// ones, are none.
TEST(TerminalQueries, TypedKeysAreKeptAndAnswersAreNoKeys) {
  graphics::InstallPictureOutput();
  PtyPlatform p(80, 25, false, {{"\x1b[c", kAttributesSixel}});
  // Typed before Start, so these keys lie in the input ahead of the answer and Start reads them
  // while it looks for it.
  p.Type("ab");
  std::string err;
  ASSERT_TRUE(p.tp->Start(&err)) << err;
  EXPECT_EQ(p.tp->ReadKey(), 'a');
  EXPECT_EQ(p.tp->ReadKey(), 'b');
  // By now no query is being waited for; ReadKey itself has to drop both answers and go on to the
  // z.
  p.Type(kKittyOk + kAttributes + "z");  // late answers
  EXPECT_EQ(p.tp->ReadKey(), 'z');
  EXPECT_FALSE(p.tp->KeyWaiting());
  platform::SetPictureRenderer(nullptr);
}

// A program without pictures (the design program) does not ask.
TEST(TerminalQueries, NoRendererNoQueries) {
  platform::SetPictureRenderer(nullptr);
  PtyPlatform p;
  EXPECT_EQ(p.Output().find("\x1b[c"), std::string::npos);
}

TEST(ReplyScanner, RepliesOutKeysInOrder) {
  // Scan takes the replies out of its input and returns the rest as keys. The second argument says
  // whether more bytes are awaited: if true, an unfinished sequence is kept for the next call.
  platform::ReplyScanner s;
  // A reply split over two reads is held back while waiting for it.
  EXPECT_EQ(s.Scan("x\x1b_Gi=31;O", true), "x");
  // The first bytes complete the kitty reply begun above. The attributes 1;2 lack the 4, so they
  // count as seen but without sixels, and the arrow key passes through whole.
  EXPECT_EQ(s.Scan("K\x1b\\y\x1b[?1;2c\x1b[A", true), "y\x1b[A");
  EXPECT_TRUE(s.Kitty());
  EXPECT_TRUE(s.AttributesSeen());
  EXPECT_FALSE(s.Sixel());
  // A lone Esc and other sequences stay keys; an error answer is no kitty.
  platform::ReplyScanner t;
  // With false nothing is held back, so the Esc at the end comes out as a key at once.
  EXPECT_EQ(t.Scan("\x1b_Gi=31;ENOTSUPPORTED:no\x1b\\\x1b[?64;1;4c\x1b", false), "\x1b");
  EXPECT_FALSE(t.Kitty());
  EXPECT_TRUE(t.Sixel());
}

// The sixel size limit (XTSMGRAPHICS): asked before the device attributes,
// its answer taken only when it reports success for the sixel geometry.
TEST(ReplyScanner, SixelSizeLimit) {
  const std::string q = platform::QuerySequence(platform::Multiplexer::None);
  ASSERT_NE(q.find("\x1b[?2;1S"), std::string::npos);
  EXPECT_LT(q.find("\x1b[?2;1S"), q.find("\x1b[c"));
  // Each row gives the input, the limit expected from it, with 0 meaning none is known, and the
  // keys that must remain.
  struct Case {
    const char* replies;
    int w, h;
    const char* keys;
  } cases[] = {
      {"\x1b[?2;0;1000;1000Sa\x1b[?62;4c", 1000, 1000, "a"},
      {"\x1b[?2;0;4096;2160S", 4096, 2160, ""},
      {"\x1b[?2;3;0S\x1b[?62;4c", 0, 0, ""},     // failure: no limit known
      {"\x1b[?1;0;256Sb", 0, 0, "b"},            // colour registers, not the size
  };
  for (const Case& c : cases) {
    platform::ReplyScanner s;
    EXPECT_EQ(s.Scan(c.replies, false), c.keys) << c.replies;
    EXPECT_EQ(s.SixelMaxWidth(), c.w) << c.replies;
    EXPECT_EQ(s.SixelMaxHeight(), c.h) << c.replies;
  }
  // Split over two reads while waiting.
  platform::ReplyScanner t;
  // The cut is inside a number: reading the first part too early would give a width of 80 in place
  // of 800.
  EXPECT_EQ(t.Scan("\x1b[?2;0;80", true), "");
  EXPECT_EQ(t.Scan("0;600S", true), "");
  EXPECT_EQ(t.SixelMaxWidth(), 800);
}

// The width and height of the first sixel image in bytes, from its raster
// attributes (" Pan ; Pad ; Ph ; Pv).
std::pair<int, int> SixelSize(const std::string& bytes) {
  // Returns -1, -1 when there is no sixel image, no raster attributes, or fewer than four numbers;
  // the caller's check for a width above 0 then fails.
  const std::size_t dcs = bytes.find("\x1bP");
  if (dcs == std::string::npos) return {-1, -1};
  const std::size_t q = bytes.find('"', dcs);
  if (q == std::string::npos) return {-1, -1};
  int pan = 0, pad = 0, w = 0, h = 0;
  // The scan starts at the quote itself, which the format matches first. The first two numbers are
  // the pixel aspect and are read only to get past them.
  if (std::sscanf(bytes.c_str() + q, "\"%d;%d;%d;%d", &pan, &pad, &w, &h) != 4) return {-1, -1};
  return {w, h};
}

// In a wide window the sixel image stays within the terminal's limit: the
// one it answered, or 1000 x 1000 (xterm's default) when it says nothing.
TEST(TerminalQueries, SixelsWithinTheTerminalsLimit) {
  // The bounds come from the limit in force; in the last row the answered 4096 is larger than the
  // window, so there the window sets the size.
  struct Case {
    Replies replies;
    int maxW, maxH;
    int minW;  // the picture still uses what it may
  } cases[] = {
      {{{"\x1b[c", kAttributesSixel}}, 1000, 1000, 900},
      {{{"\x1b[?2;1S", "\x1b[?2;0;800;600S"}, {"\x1b[c", kAttributesSixel}}, 800, 600, 700},
      {{{"\x1b[?2;1S", "\x1b[?2;0;4096;4096S"}, {"\x1b[c", kAttributesSixel}}, 4096, 4096, 1300},
  };
  ScopedEnv env({"TERM=xterm-256color"});
  graphics::InstallPictureOutput();
  for (const Case& c : cases) {
    // The height of 1180 is 59 rows of 20 pixels; the 60th row is kept for the line that names the
    // file.
    PtyPlatform p(200, 60, true, c.replies);  // 2000 x 1180 pixels of 10 x 20 cells
    ShownPlot plot = ShowPlot(p);
    ASSERT_EQ(p.tp->LastGraphicsProtocol(), "sixels");
    const auto [w, h] = SixelSize(plot.shown);
    EXPECT_GT(w, 0);
    EXPECT_LE(w, c.maxW);
    EXPECT_LE(h, c.maxH);
    EXPECT_GE(w, c.minW);
  }
  platform::SetPictureRenderer(nullptr);
}

TEST(PassThrough, WrapsForTheOuterTerminal) {
  using platform::Multiplexer;
  EXPECT_EQ(platform::PassThrough(Multiplexer::None, "\x1b_Ga=d\x1b\\"), "\x1b_Ga=d\x1b\\");
  // For tmux each Esc inside is doubled, including the one of the closing Esc backslash, and the
  // whole is put into one wrapper.
  EXPECT_EQ(platform::PassThrough(Multiplexer::Tmux, "\x1b_Ga=d\x1b\\"), "\x1bPtmux;\x1b\x1b_Ga=d\x1b\x1b\\\x1b\\");
  const std::string longSeq(1000, 'a');
  // For screen a long sequence is cut into pieces of 768 bytes, each in its own wrapper: 1000
  // gives 768 and 232.
  EXPECT_EQ(platform::PassThrough(Multiplexer::Screen, longSeq),
            "\x1bP" + std::string(768, 'a') + "\x1b\\\x1bP" + std::string(232, 'a') + "\x1b\\");
  // A TERM that begins with screen is enough by itself, and the value of TMUX is enough when TERM
  // says nothing.
  EXPECT_EQ(platform::DetectMultiplexer("screen.xterm-256color", nullptr, nullptr), Multiplexer::Screen);
  EXPECT_EQ(platform::DetectMultiplexer("xterm", "/tmp/tmux-1/default,1,0", nullptr), Multiplexer::Tmux);
  EXPECT_EQ(platform::DetectMultiplexer("xterm", nullptr, nullptr), Multiplexer::None);
}

// ---------------------------------------------------------------- RunProgram's ways out

// RunProgram with standard input and output on /dev/null, in the death
// test's child process.
[[noreturn]] void RunDetached(void (*body)()) {
  // Reading from /dev/null gives end of input at once and what is written there is lost. Standard
  // error is left alone, because that is what EXPECT_EXIT compares with its pattern.
  int fd = open("/dev/null", O_RDWR);
  dup2(fd, 0);
  dup2(fd, 1);
  // The status RunProgram returns becomes the exit code of the child, which is what the tests
  // check.
  std::exit(platform::RunProgram(body));
}

// These are volatile so that the compiler cannot work out the results beforehand; the operation
// has to happen at run time to trap.
volatile double g_zero = 0.0;
volatile double g_big = DBL_MAX;
volatile int g_izero = 0;

TEST(RunProgramDeathTest, DivisionByZeroTrapStops) {
  // The volatile result keeps the division from being dropped as unused. The pattern is anchored
  // at both ends, so this line must be all that reaches standard error.
  EXPECT_EXIT(RunDetached([] { volatile double x = 1.0 / g_zero; (void)x; }), ::testing::ExitedWithCode(1),
              "^Error: Division by zero\n$");
}

TEST(RunProgramDeathTest, OverflowTrapStops) {
  EXPECT_EXIT(RunDetached([] { volatile double x = g_big * 4.0; (void)x; }), ::testing::ExitedWithCode(1),
              "^Error: Overflow\n$");
}

TEST(RunProgramDeathTest, InvalidOperationTrapStops) {
  // Zero by zero is an invalid operation in IEEE arithmetic, not a division by zero, and needs its
  // own message.
  EXPECT_EXIT(RunDetached([] { volatile double x = g_zero / g_zero; (void)x; }), ::testing::ExitedWithCode(1),
              "^Error: Invalid operation\n$");
}

TEST(RunProgramDeathTest, SqrtOfNegativeStops) {
  EXPECT_EXIT(RunDetached([] { volatile double x = std::sqrt(g_zero - 1.0); (void)x; }),
              ::testing::ExitedWithCode(1), "Error: Invalid operation");
}

TEST(RunProgramDeathTest, IntegerDivisionByZeroStops) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "UndefinedBehaviorSanitizer reports the division itself";
#endif
  EXPECT_EXIT(RunDetached([] { volatile int x = 7 / g_izero; (void)x; }), ::testing::ExitedWithCode(1),
              "^Error: Division by zero\n$");
}

// The command-line modes end the same ways: a trap or a fault is one line
// and status 1, the message a stage shows before it ends the program is
// the line (what else the screen holds is not).
TEST(RunHeadlessDeathTest, TrapsAndFaultsAreOneLine) {
  // Here the body returns an int, which RunHeadless passes on as the status unless a trap, a fault
  // or a program end comes first.
  EXPECT_EXIT(std::exit(platform::RunHeadless([] { volatile double x = 1.0 / g_zero; (void)x; return 0; })),
              ::testing::ExitedWithCode(1), "^Error: Division by zero\n$");
  EXPECT_EXIT(std::exit(platform::RunHeadless(
                  []() -> int { base::RaiseFault(base::Fault::FileNotFound, "HDWRE.CFG"); })),
              ::testing::ExitedWithCode(1), "^Error: File not found: HDWRE.CFG\n$");
  EXPECT_EXIT(std::exit(platform::RunHeadless(
                  []() -> int {
                    // Puts text on the screen that must not turn up in the error line.
                    platform::Current().Locate(3, 1);
                    platform::Current().Print("Left on the screen.");
                    // The parts are trimmed, the empty one is dropped and the rest are joined with
                    // one blank, which gives No such thing.
                    base::EndWithMessage({"   No such", "", "thing.  "});
                  })),
              ::testing::ExitedWithCode(1), "^Error: No such thing.\n$");
  // A failing end without a message still gets a line; a plain return of 2, checked next, stays
  // silent.
  EXPECT_EXIT(std::exit(platform::RunHeadless([]() -> int { throw base::ProgramEnd{3}; })),
              ::testing::ExitedWithCode(3), "^Error: the program ended with a failure\n$");
  EXPECT_EXIT(std::exit(platform::RunHeadless([]() -> int { return 2; })), ::testing::ExitedWithCode(2), "^$");
}

TEST(RunProgramDeathTest, FaultIsOneLine) {
  EXPECT_EXIT(RunDetached([] { base::RaiseFault(base::Fault::FileNotFound, "GAUSS32.DAT"); }),
              ::testing::ExitedWithCode(1), "^Error: File not found: GAUSS32.DAT\n$");
}

TEST(RunProgramDeathTest, EndOfScriptedInput) {
  // /dev/null holds no keys, so the first ReadKey meets the end of input.
  EXPECT_EXIT(RunDetached([] { platform::ReadKey(); }), ::testing::ExitedWithCode(1), "^Error: End of scripted input");
}

TEST(RunProgramDeathTest, OutOfMemory) {
  EXPECT_EXIT(RunDetached([] { throw std::bad_alloc(); }), ::testing::ExitedWithCode(1), "^Error: Out of memory\n$");
}

TEST(RunProgramDeathTest, OtherException) {
  // The text of what() becomes the message, whereas bad_alloc has a fixed one.
  EXPECT_EXIT(RunDetached([] { throw std::runtime_error("odd"); }), ::testing::ExitedWithCode(1), "^Error: odd\n$");
}

TEST(RunProgramDeathTest, EndProgramStatus) {
  EXPECT_EXIT(RunDetached([] { throw base::ProgramEnd{0}; }), ::testing::ExitedWithCode(0), "^$");
}

TEST(RunProgramDeathTest, TermSignal) {
  // ExitedWithCode accepts only a normal exit, so the signal must be caught and turned into status
  // 128 + 15 = 143.
  EXPECT_EXIT(RunDetached([] { raise(SIGTERM); }), ::testing::ExitedWithCode(128 + SIGTERM), "SIGTERM");
}

TEST(RunProgramDeathTest, AbortIsNoCoreDump) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers handle aborts themselves";
#endif
  // SIGABRT is 6, so the status is 134; dying by the signal itself would not match.
  EXPECT_EXIT(RunDetached([] { abort(); }), ::testing::ExitedWithCode(128 + SIGABRT), "Internal fault");
}

}  // namespace
