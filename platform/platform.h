// The one seam between the programs and the machine: text screen, keyboard,
// timer, speaker, free memory and graphics surface.  Program code never talks
// to the terminal, the clock or POSIX directly; it calls the free functions
// of platform/console.h, which act on the current Platform.
//
// Two implementations: TerminalPlatform (platform/terminal.h), a POSIX
// terminal driven with termios and ANSI sequences, and VirtualPlatform
// (platform/virtual.h), an in-memory one for tests.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

class Surface;  // platform/graphics.h

constexpr int kRows = 25;
constexpr int kCols = 80;

// Key codes: plain keys are their character code (Enter 13, Esc 27,
// Backspace 8).  A key that arrives as a two-part code (arrows, function
// keys) is kExtended + its PC scan code, and counts as one key.
constexpr int kKeyEnter = 13;
constexpr int kKeyEsc = 27;
constexpr int kKeyBackspace = 8;
constexpr int kExtended = 0x100;
constexpr int kKeyLeft = kExtended + 75;
constexpr int kKeyRight = kExtended + 77;
constexpr int kKeyUp = kExtended + 72;
constexpr int kKeyDown = kExtended + 80;
constexpr int kKeyF1 = kExtended + 59;  // F1..F10 are 59..68

constexpr int kMaxLine = 255;  // typed lines keep at most this many characters

struct Cell {
  char ch = ' ';
  std::uint8_t fg = 15;
  std::uint8_t bg = 1;
  bool operator==(const Cell&) const = default;
};

using TextCells = std::array<std::array<Cell, kCols>, kRows>;

// The working-array pool: arrays of the numerical stages are taken from a
// tracked pool of 640 KiB, and the free-memory line shows what is left.
constexpr std::size_t kPoolBytes = 640 * 1024;

class Platform {
 public:
  Platform();
  virtual ~Platform();

  // ---- text screen (common logic; rows and columns count from 1) ----
  void SetColours(int fg, int bg);
  void Clear();  // blank all 80 x 25 cells in the current colours, cursor to (1, 1), text mode
  void Locate(int row, int col);
  int Row() const { return row_; }
  int Column() const { return col_; }
  // Print at the cursor; the cursor advances, wraps after column 80 and the
  // screen scrolls up when the cursor passes row 25.
  void Print(std::string_view text);
  void EndLine();  // cursor to column 1 of the next row (scrolling at the bottom)
  const TextCells& Cells() const { return cells_; }
  std::string RowText(int row) const;  // the 80 characters of a row
  std::string ScreenText() const;      // 25 lines of RowText joined by '\n'

  // ---- keyboard ----
  virtual bool KeyWaiting() = 0;          // true when a key is waiting; it stays waiting
  virtual void WaitUntilKeyWaiting() = 0;  // block until a key is waiting; it stays waiting
  virtual int ReadKey() = 0;               // block until a key is available and remove it
  // Read a typed line with echo at the cursor: Backspace or Left removes the
  // last character, Esc removes all, Enter ends; at most kMaxLine characters
  // are kept and further keys are ignored.  The cursor is shown while typing.
  // The line end is not echoed (the caller ends the line).
  std::string ReadLine();

  // ---- timer, speaker ----
  virtual void WaitTicks(long ticks) = 0;  // 18.2 Hz timer ticks; keys stay queued
  virtual void Tone() = 0;                 // one short tone of about 800 Hz

  // ---- memory pool ----
  std::size_t FreeBytes() const { return kPoolBytes - used_; }
  void Take(std::size_t bytes);     // fault OutOfMemory if the pool cannot satisfy it
  void Give(std::size_t bytes);

  // ---- graphics ----
  // Switch to a graphics mode of the plot screen (modes of platform/graphics.h);
  // an unknown mode is an Unsupported fault.  The surface is cleared.
  void SetGraphicsMode(int mode);
  bool InGraphics() const { return graphics_ != nullptr; }
  Surface& Graphics();  // the current surface (only in graphics mode)
  // A plot waits for its key: show the surface (real terminal) or record it.
  // pngName is the PNG file the plot was saved as.
  virtual void PresentGraphics(const std::string& pngName) = 0;

  // ---- presentation hooks ----
  virtual void Refresh() {}                 // make pending screen changes visible
  virtual void SetCursorVisible(bool) {}    // the cursor shows only while a line is typed
  // Called when the program starts waiting for a typed line (the virtual
  // platform takes a snapshot; a piped terminal writes one).
  virtual void NoteLineWait() {}

 protected:
  void ScrollUp();
  TextCells cells_;
  int row_ = 1, col_ = 1;
  std::uint8_t fg_ = 15, bg_ = 1;
  std::size_t used_ = 0;
  std::unique_ptr<Surface> graphics_;
};

// The platform the program runs on.  Set once by main or by a test.
Platform& Current();
void SetCurrent(Platform* p);

}  // namespace platform
