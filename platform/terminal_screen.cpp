// The text screen on the terminal: only the cells that changed since the
// last repaint are written, in ANSI colours; with output to a pipe, plain
// 80 x 25 snapshots instead.
#include "platform/terminal.h"

#include <string>

#include "platform/signals.h"
#include "platform/tty_io.h"

namespace platform {

namespace {

// PC colour index (0 black, 1 blue, 2 green, 3 cyan, 4 red, 5 magenta,
// 6 brown, 7 light grey, 8 to 15 the bright ones) to the ANSI colour number
// (0 black, 1 red, 2 green, 3 yellow, 4 blue, 5 magenta, 6 cyan, 7 white).
constexpr int kPcToAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void AppendSgr(std::string& out, int fg, int bg) {
  int f = (fg & 8 ? 90 : 30) + kPcToAnsi[fg & 7];
  int b = (bg & 8 ? 100 : 40) + kPcToAnsi[bg & 7];
  out += "\x1b[";
  out += std::to_string(f);
  out += ';';
  out += std::to_string(b);
  out += 'm';
}

void AppendMove(std::string& out, int row, int col) {  // from 1
  out += "\x1b[";
  out += std::to_string(row);
  out += ';';
  out += std::to_string(col);
  out += 'H';
}

char Printable(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  if (u < 0x20 || u == 0x7F) return ' ';
  if (u >= 0x80) return '?';  // the screen is ASCII; a stray byte must not start a UTF-8 sequence
  return c;
}

}  // namespace

void TerminalPlatform::Refresh() {
  if (!outTty_ || !started_ || finished_) return;
  const bool resized = TakeResize();  // the terminal may have reflowed: draw it all again
  const bool resumed = TakeResume();  // back from a suspension: the shell has drawn over it all
  if (resized) shownValid_ = false;
  if (resumed) {
    shownValid_ = false;
    shownCursor_ = -1;
  }
  if (graphicsShown_) {
    if (InGraphics()) {  // the plot stays until the caller clears the screen
      // Drawn again for the size the window has now.
      if (resized || resumed) DrawPicture();
      return;
    }
    graphicsShown_ = false;
    shownValid_ = false;
    SetLastScreenRow(kRows);
  }
  std::string out;
  if (!shownValid_) {
    out += "\x1b[0m\x1b[2J";
    out += pictureErase_;
    pictureErase_.clear();
  }
  int termRow = -1, termCol = -1;  // where the terminal's cursor is, -1 unknown
  int curFg = -1, curBg = -1;
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kCols; ++c) {
      const Cell& cell = cells_[r][c];
      if (shownValid_ && cell == shown_[r][c]) continue;
      if (termRow == r && termCol >= 0 && termCol < c && c - termCol <= 6) {
        // A short gap of unchanged cells: writing them again is shorter than a move.
        for (int g = termCol; g < c; ++g) {
          const Cell& gap = cells_[r][g];
          if (gap.fg != curFg || gap.bg != curBg) {
            AppendSgr(out, gap.fg, gap.bg);
            curFg = gap.fg;
            curBg = gap.bg;
          }
          out += Printable(gap.ch);
        }
      } else if (termRow != r || termCol != c) {
        AppendMove(out, r + 1, c + 1);
      }
      if (cell.fg != curFg || cell.bg != curBg) {
        AppendSgr(out, cell.fg, cell.bg);
        curFg = cell.fg;
        curBg = cell.bg;
      }
      out += Printable(cell.ch);
      termRow = r;
      termCol = c + 1 < kCols ? c + 1 : -1;  // autowrap is off: the cursor stays in column 80
    }
  }
  shown_ = cells_;
  shownValid_ = true;
  if (cursorVisible_) {
    AppendMove(out, row_, col_ > kCols ? kCols : col_);
    if (shownCursor_ != 1) out += "\x1b[?25h";
    shownCursor_ = 1;
  } else if (shownCursor_ != 0) {
    out += "\x1b[?25l";
    shownCursor_ = 0;
  }
  if (!out.empty()) Write(out);
}

void TerminalPlatform::SetCursorVisible(bool visible) { cursorVisible_ = visible; }

void TerminalPlatform::NoteLineWait() {
  if (!outTty_) Snapshot(false);
}

void TerminalPlatform::Snapshot(bool force) {
  if (outTty_) return;
  std::string text = ScreenText();
  text += '\n';
  if (InGraphics() && !plotName_.empty()) text += "Plot saved as " + plotName_ + "\n";
  // A plot's key wait is one wait, whatever keys it throws away meanwhile.
  if (!force && text == lastSnapshot_ && (!keyTakenSinceSnapshot_ || InGraphics())) return;
  Write(text);
  lastSnapshot_ = std::move(text);
  keyTakenSinceSnapshot_ = false;
}

}  // namespace platform
