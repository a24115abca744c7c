// The full-screen seam: a view that fills the whole window, for the live
// tuning screen.  The program hands over a grid of cells as large as the
// window and asks for keys; the implementation keeps the terminal in raw
// mode on its alternate screen and puts it back on every way out.
//
// Two implementations: TerminalFullScreen (platform/fullscreen_terminal.h)
// on the real terminal, VirtualFullScreen (platform/virtual.h) for tests.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A cell of the view.  Colours are the 8 ANSI colours (0 black, 1 red,
// 2 green, 3 yellow, 4 blue, 5 magenta, 6 cyan, 7 white) or kDefaultColour,
// the terminal's own foreground or background: a view that keeps to the
// default colours, bold and reverse video reads on a light and on a dark
// background alike.
constexpr std::int8_t kDefaultColour = -1;

struct GridCell {
  char32_t ch = U' ';  // a Unicode character; braille patterns U+2800..U+28FF for plots
  std::int8_t fg = kDefaultColour;
  std::int8_t bg = kDefaultColour;
  bool bold = false;
  bool reverse = false;
  bool operator==(const GridCell&) const = default;
};

// A style for text written into a grid.
struct CellStyle {
  std::int8_t fg = kDefaultColour;
  std::int8_t bg = kDefaultColour;
  bool bold = false;
  bool reverse = false;
};

// The cells of a whole window, rows and columns counted from 0.
struct CellGrid {
  int cols = 0, rows = 0;
  std::vector<GridCell> cells;  // row by row

  CellGrid() = default;
  CellGrid(int c, int r) : cols(c), rows(r), cells(static_cast<std::size_t>(c) * r) {}
  bool Inside(int row, int col) const { return row >= 0 && row < rows && col >= 0 && col < cols; }
  GridCell& At(int row, int col) { return cells[static_cast<std::size_t>(row) * cols + col]; }
  const GridCell& At(int row, int col) const { return cells[static_cast<std::size_t>(row) * cols + col]; }
  // ASCII text from (row, col); what passes the right edge is cut off.
  void Put(int row, int col, std::string_view text, const CellStyle& style = {});
  // Fill a run of cells of one row with blanks in a style.
  void Fill(int row, int col, int count, const CellStyle& style);
  // One row as UTF-8 text (tests, snapshots).
  std::string RowText(int row) const;
  std::string Text() const;  // every row, joined by '\n'
};

// Modifier bits of a key, as xterm reports them (its parameter less one).
constexpr int kModShift = 1;
constexpr int kModAlt = 2;
constexpr int kModCtrl = 4;

// A key with its modifiers: code as the key codes of platform/platform.h
// (characters, kKeyLeft ...).  pasted: the key is a character of pasted
// text, not a key pressed: it came inside a bracketed paste, or with other
// keys in one burst faster than anyone types.
struct KeyPress {
  int code = 0;
  int modifiers = 0;
  bool pasted = false;
  bool operator==(const KeyPress&) const = default;
};

// Keys that came within spreadMs of one another, as one read of the
// terminal gives them, are a burst faster than anyone types: two or more
// keys, not all the same (a held key repeats one key as fast), closer than
// kTypingGapMs apart on average.  Without bracketed paste, that is how
// pasted text shows.
constexpr long long kTypingGapMs = 20;
bool FasterThanTyping(const std::vector<KeyPress>& keys, long long spreadMs);

struct WindowSize {
  int cols = 0, rows = 0;
};

class FullScreen {
 public:
  virtual ~FullScreen() = default;
  // The window's size now.
  virtual WindowSize Size() = 0;
  // Every key that is waiting, after waiting at most timeoutMs for the first
  // (-1: until a key comes or the screen must be drawn again).  Empty when
  // none came.  Keys are taken as a batch, so that keys typed while the
  // program was busy arrive together.
  virtual std::vector<KeyPress> TakeKeys(int timeoutMs) = 0;
  // True once after the window changed its size or the program came back
  // from a suspension: the next Draw draws every cell.
  virtual bool TakeRedraw() = 0;
  // Show grid (of the window's size); only cells that changed are sent.
  virtual void Draw(const CellGrid& grid) = 0;
  virtual void Beep() = 0;
  // Braille patterns can be shown (a UTF-8 terminal); otherwise the view
  // keeps to ASCII.
  virtual bool Unicode() const = 0;
};

}  // namespace platform

namespace platform {

// The UTF-8 bytes of one character.
void AppendUtf8(std::string& out, char32_t c);

}  // namespace platform
