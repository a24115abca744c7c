#include "platform/keys.h"

#include <cstdio>

namespace platform {

namespace {

constexpr char kEsc = 0x1b;
constexpr std::size_t kMaxSequence = 32;  // longer "sequences" are junk: one unknown key
// Internal codes of the paste markers, never returned as keys.
constexpr int kPasteStartCode = -200;
constexpr int kPasteEndCode = -201;

int FromCsiTilde(int n) {
  switch (n) {
    case 1: case 7: return kKeyHome;
    case 2: return kKeyInsert;
    case 3: return kKeyDelete;
    case 4: case 8: return kKeyEnd;
    case 5: return kKeyPageUp;
    case 6: return kKeyPageDown;
    case 11: case 12: case 13: case 14: case 15: return kKeyF1 + (n - 11);  // F1..F5
    case 17: case 18: case 19: case 20: case 21: return kKeyF1 + 5 + (n - 17);  // F6..F10
    case 23: return kKeyF11;
    case 24: return kKeyF12;
    case 200: return kPasteStartCode;
    case 201: return kPasteEndCode;
    default: return kUnknownExtended;
  }
}

// Final byte of CSI or SS3 (without the "~" form).
int FromFinal(char f) {
  switch (f) {
    case 'A': return kKeyUp;
    case 'B': return kKeyDown;
    case 'C': return kKeyRight;
    case 'D': return kKeyLeft;
    case 'E': return kExtended + 76;  // keypad centre
    case 'H': return kKeyHome;
    case 'F': return kKeyEnd;
    case 'P': return kKeyF1;
    case 'Q': return kKeyF1 + 1;
    case 'R': return kKeyF1 + 2;
    case 'S': return kKeyF1 + 3;
    case 'Z': return kKeyShiftTab;
    default: return kUnknownExtended;
  }
}

struct Seq {
  enum { Incomplete, Done, NotASequence } state;
  int key = 0;
  std::size_t length = 0;
  int modifiers = 0;  // xterm's modifier parameter less one (Shift 1, Alt 2, Ctrl 4)
};

// buf starts with ESC and holds at least two bytes.
Seq ParseEscape(const std::string& buf) {
  const char second = buf[1];
  if (second == '[') {
    // Linux console function keys: ESC [ [ A..E.
    if (buf.size() >= 3 && buf[2] == '[') {
      if (buf.size() < 4) return {Seq::Incomplete};
      char c = buf[3];
      if (c >= 'A' && c <= 'E') return {Seq::Done, kKeyF1 + (c - 'A'), 4};
      return {Seq::Done, kUnknownExtended, 4};
    }
    // CSI: parameter bytes 0x30-0x3F, intermediate bytes 0x20-0x2F, final 0x40-0x7E.
    std::size_t i = 2;
    int first = -1;  // first numeric parameter
    int modParam = -1;  // the second one: the modifiers of the key
    bool modDone = false;
    bool privateMarker = false;
    while (i < buf.size()) {
      unsigned char c = static_cast<unsigned char>(buf[i]);
      if (c >= 0x30 && c <= 0x3F) {
        if (c >= '0' && c <= '9') {
          if (first < 0) first = 0;
          if (first < 10000) first = first * 10 + (c - '0');
        } else if (c == ';' || c == ':') {
          if (first < 0) first = 0;
          // The second parameter names the modifiers; later ones are ignored.
          for (++i; i < buf.size(); ++i) {
            unsigned char d = static_cast<unsigned char>(buf[i]);
            if (!(d >= 0x20 && d <= 0x3F)) break;
            if (modDone) continue;
            if (d >= '0' && d <= '9' && modParam < 1000)
              modParam = (modParam < 0 ? 0 : modParam) * 10 + (d - '0');
            else
              modDone = true;
          }
          continue;
        } else {
          privateMarker = true;  // '<', '=', '>', '?': mouse reports and replies
        }
        ++i;
      } else if (c >= 0x20 && c <= 0x2F) {
        ++i;
      } else if (c >= 0x40 && c <= 0x7E) {
        int key;
        if (privateMarker) key = kUnknownExtended;
        else if (c == '~') key = FromCsiTilde(first);
        else key = FromFinal(static_cast<char>(c));
        const int mods = modParam > 1 && modParam <= 16 && !privateMarker ? modParam - 1 : 0;
        return {Seq::Done, key, i + 1, mods};
      } else {
        // A byte that cannot be part of the sequence ends it unfinished.
        return {Seq::Done, kUnknownExtended, i};
      }
      if (i >= kMaxSequence) return {Seq::Done, kUnknownExtended, i};
    }
    return {Seq::Incomplete};
  }
  if (second == 'O') {
    // SS3 x, possibly with a modifier digit before x (ESC O 5 P).
    std::size_t i = 2;
    while (i < buf.size() && buf[i] >= '0' && buf[i] <= '9' && i < 4) ++i;
    if (i >= buf.size()) return {Seq::Incomplete};
    unsigned char c = static_cast<unsigned char>(buf[i]);
    if (c == 'M') return {Seq::Done, kKeyEnter, i + 1};  // keypad Enter
    if (c >= 0x40 && c <= 0x7E) return {Seq::Done, FromFinal(static_cast<char>(c)), i + 1};
    return {Seq::Done, kUnknownExtended, i};
  }
  return {Seq::NotASequence};
}

}  // namespace

std::optional<int> KeyDecoder::Next(bool flush) {
  modifiers_ = 0;
  fromPaste_ = false;
  while (!buf_.empty()) {
    const unsigned char c = static_cast<unsigned char>(buf_[0]);
    if (c == '\n' && afterCr_) {  // CR LF is one Enter
      afterCr_ = false;
      buf_.erase(0, 1);
      continue;
    }
    if (c == static_cast<unsigned char>(kEsc)) {
      if (buf_.size() == 1) {
        if (!flush) return std::nullopt;
        afterCr_ = false;
        buf_.erase(0, 1);
        fromPaste_ = inPaste_;
        return kKeyEsc;
      }
      Seq s = ParseEscape(buf_);
      if (s.state == Seq::Incomplete && !flush) return std::nullopt;
      afterCr_ = false;
      if (s.state == Seq::Done) {
        buf_.erase(0, s.length);
        if (s.key == kPasteStartCode || s.key == kPasteEndCode) {
          inPaste_ = s.key == kPasteStartCode;
          pasteEnterGiven_ = false;
          continue;
        }
        modifiers_ = s.modifiers;
        fromPaste_ = inPaste_;
        return s.key;
      }
      // Not a sequence, or cut short by the timeout: a lone Esc.
      buf_.erase(0, 1);
      fromPaste_ = inPaste_;
      return kKeyEsc;
    }
    buf_.erase(0, 1);
    afterCr_ = (c == '\r');
    fromPaste_ = inPaste_;
    if (c == '\r' || c == '\n') {
      if (inPaste_) {
        if (pasteEnterGiven_) continue;  // the paste has answered its one prompt
        pasteEnterGiven_ = true;
      }
      return kKeyEnter;
    }
    if (c == 127 || c == 8) return kKeyBackspace;
    return c;
  }
  return std::nullopt;
}

std::string DescribeKey(int key) {
  switch (key) {
    case kKeyEnter: return "Enter";
    case kKeyEsc: return "Esc";
    case kKeyBackspace: return "Backspace";
    case kKeyUp: return "Up";
    case kKeyDown: return "Down";
    case kKeyLeft: return "Left";
    case kKeyRight: return "Right";
    case kKeyHome: return "Home";
    case kKeyEnd: return "End";
    case kKeyPageUp: return "PgUp";
    case kKeyPageDown: return "PgDn";
    case kKeyInsert: return "Insert";
    case kKeyDelete: return "Delete";
    case kKeyF11: return "F11";
    case kKeyF12: return "F12";
    case kKeyShiftTab: return "Shift-Tab";
    case kUnknownExtended: return "unknown extended key";
    default: break;
  }
  char b[32];
  if (key >= kKeyF1 && key < kKeyF1 + 10) {
    std::snprintf(b, sizeof b, "F%d", key - kKeyF1 + 1);
  } else if (key >= kExtended) {
    std::snprintf(b, sizeof b, "extended %d", key - kExtended);
  } else if (key >= 0x20 && key < 0x7F) {
    std::snprintf(b, sizeof b, "'%c'", static_cast<char>(key));
  } else {
    std::snprintf(b, sizeof b, "0x%02x", key);
  }
  return b;
}

}  // namespace platform
