#include "platform/fullscreen.h"

namespace platform {

void AppendUtf8(std::string& out, char32_t c) {
  const auto u = static_cast<std::uint32_t>(c);
  if (u < 0x80) {
    out += static_cast<char>(u);
  } else if (u < 0x800) {
    out += static_cast<char>(0xC0 | (u >> 6));
    out += static_cast<char>(0x80 | (u & 0x3F));
  } else if (u < 0x10000) {
    out += static_cast<char>(0xE0 | (u >> 12));
    out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (u & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (u >> 18));
    out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (u & 0x3F));
  }
}

bool FasterThanTyping(const std::vector<KeyPress>& keys, long long spreadMs) {
  if (keys.size() < 2) return false;
  bool allSame = true;
  for (const KeyPress& k : keys) allSame = allSame && k.code == keys[0].code && k.modifiers == keys[0].modifiers;
  if (allSame) return false;
  return spreadMs < static_cast<long long>(keys.size() - 1) * kTypingGapMs;
}

void CellGrid::Put(int row, int col, std::string_view text, const CellStyle& style) {
  if (row < 0 || row >= rows) return;
  for (char ch : text) {
    if (col >= cols) break;
    if (col >= 0) {
      const unsigned char u = static_cast<unsigned char>(ch);
      At(row, col) = GridCell{u >= 0x20 && u < 0x7F ? char32_t(u) : U'?', style.fg, style.bg, style.bold, style.reverse};
    }
    ++col;
  }
}

void CellGrid::Fill(int row, int col, int count, const CellStyle& style) {
  for (int c = col; c < col + count; ++c)
    if (Inside(row, c)) At(row, c) = GridCell{U' ', style.fg, style.bg, style.bold, style.reverse};
}

std::string CellGrid::RowText(int row) const {
  std::string s;
  for (int c = 0; c < cols; ++c) AppendUtf8(s, At(row, c).ch);
  return s;
}

std::string CellGrid::Text() const {
  std::string s;
  for (int r = 0; r < rows; ++r) {
    if (r > 0) s += '\n';
    s += RowText(r);
  }
  return s;
}

}  // namespace platform
