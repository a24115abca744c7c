#include "platform/platform.h"

#include <algorithm>

#include "base/fault.h"
#include "platform/graphics.h"

namespace platform {

namespace {
Platform* g_current = nullptr;
}

Platform& Current() {
  if (!g_current) base::RaiseFault(base::Fault::Unsupported, "no platform installed");
  return *g_current;
}
void SetCurrent(Platform* p) { g_current = p; }

Platform::Platform() { Clear(); }
Platform::~Platform() = default;

void Platform::SetColours(int fg, int bg) {
  fg_ = static_cast<std::uint8_t>(fg & 15);
  bg_ = static_cast<std::uint8_t>(bg & 15);
}

void Platform::Clear() {
  graphics_.reset();
  for (auto& r : cells_)
    for (auto& c : r) c = Cell{' ', fg_, bg_};
  row_ = 1;
  col_ = 1;
}

void Platform::Locate(int row, int col) {
  if (row < 1 || row > kRows || col < 1 || col > kCols)
    base::RaiseFault(base::Fault::InvalidOperation, "cursor position out of the screen");
  row_ = row;
  col_ = col;
}

void Platform::ScrollUp() {
  for (int r = 0; r + 1 < kRows; ++r) cells_[r] = cells_[r + 1];
  for (auto& c : cells_[kRows - 1]) c = Cell{' ', fg_, bg_};
}

void Platform::EndLine() {
  col_ = 1;
  if (row_ == kRows)
    ScrollUp();
  else
    ++row_;
}

void Platform::Print(std::string_view text) {
  for (char ch : text) {
    if (col_ > kCols) EndLine();
    cells_[row_ - 1][col_ - 1] = Cell{ch, fg_, bg_};
    ++col_;
  }
}

std::string Platform::RowText(int row) const {
  std::string s;
  for (const auto& c : cells_[row - 1]) s += c.ch;
  return s;
}

std::string Platform::ScreenText() const {
  std::string s;
  for (int r = 1; r <= kRows; ++r) {
    s += RowText(r);
    if (r < kRows) s += '\n';
  }
  return s;
}

std::string Platform::ReadLine() {
  std::string line;
  const int startRow = row_, startCol = col_;
  auto redraw = [&](std::size_t oldLen) {
    // Repaint the typed text from where the line started, blanking what
    // was removed.
    int r = startRow, c = startCol;
    for (std::size_t i = 0; i < std::max(oldLen, line.size()); ++i) {
      if (c > kCols) {
        c = 1;
        if (r < kRows) ++r;
      }
      cells_[r - 1][c - 1] = Cell{i < line.size() ? line[i] : ' ', fg_, bg_};
      ++c;
    }
    // Cursor after the typed text.
    int pos = startCol - 1 + static_cast<int>(line.size());
    row_ = std::min(kRows, startRow + pos / kCols);
    col_ = pos % kCols + 1;
  };
  SetCursorVisible(true);
  NoteLineWait();
  for (;;) {
    int k = ReadKey();
    std::size_t oldLen = line.size();
    if (k == kKeyEnter) break;
    if (k == kKeyBackspace || k == 127 || k == kKeyLeft) {
      if (!line.empty()) line.pop_back();
    } else if (k == kKeyEsc) {
      line.clear();
    } else if (k >= 32 && k < 256 && k != 127) {
      if (line.size() < static_cast<std::size_t>(kMaxLine)) line += static_cast<char>(k);
    } else {
      continue;  // other control and function keys are ignored
    }
    redraw(oldLen);
  }
  SetCursorVisible(false);
  return line;
}

void Platform::Take(std::size_t bytes) {
  if (bytes > FreeBytes()) base::RaiseFault(base::Fault::OutOfMemory, "working arrays exceed the memory pool");
  used_ += bytes;
}

void Platform::Give(std::size_t bytes) { used_ = bytes > used_ ? 0 : used_ - bytes; }

void Platform::SetGraphicsMode(int mode) {
  auto m = LookupGraphicsMode(mode);
  if (!m) base::RaiseFault(base::Fault::Unsupported, "graphics mode " + std::to_string(mode));
  graphics_ = std::make_unique<Surface>(*m);
}

Surface& Platform::Graphics() {
  if (!graphics_) base::RaiseFault(base::Fault::InvalidOperation, "no graphics mode set");
  return *graphics_;
}

}  // namespace platform
