// Bytes from a terminal or a pipe to key codes (platform.h): a pure decoder
// with no I/O and no clock, so it can be tested on byte strings.
//
// Mapping:
//   CR and LF are Enter (13); CR followed by LF is one Enter.
//   DEL (127) and BS (8) are Backspace (8).
//   ESC [ ... final, ESC O x and the Linux console's ESC [ [ x are one key
//   each: kExtended + the PC scan code of the key (arrows, Home, End,
//   PgUp, PgDn, Insert, Delete, F1 to F12, Shift-Tab), its modifiers
//   (xterm's "ESC [ 1 ; 2 D" for Shift-Left) kept aside in Modifiers(); a
//   sequence that names no known key is kUnknownExtended.
//   ESC followed by anything else, or by nothing within the caller's
//   timeout (Next(true)), is Esc (27); the byte after it is a key of its own.
//   Every other byte is its own code (0 to 255).
//   Bracketed paste: ESC [ 200 ~ and ESC [ 201 ~ enclose pasted text and
//   are no keys; inside one paste the line ends (CR, LF, CR LF, however
//   many) give one Enter at most, the first, so that a pasted line with its
//   line break answers one prompt and not the next one too.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace platform {

constexpr int kKeyHome = kExtended + 71;
constexpr int kKeyEnd = kExtended + 79;
constexpr int kKeyPageUp = kExtended + 73;
constexpr int kKeyPageDown = kExtended + 81;
constexpr int kKeyInsert = kExtended + 82;
constexpr int kKeyDelete = kExtended + 83;
constexpr int kKeyF11 = kExtended + 133;
constexpr int kKeyF12 = kExtended + 134;
constexpr int kKeyShiftTab = kExtended + 15;
constexpr int kUnknownExtended = kExtended + 0;  // an escape sequence naming no known key
// The bracketed-paste markers as the terminal sends them (DEC private mode 2004).
inline constexpr char kPasteStart[] = "\x1b[200~";
inline constexpr char kPasteEnd[] = "\x1b[201~";

class KeyDecoder {
 public:
  void Feed(std::string_view bytes) { buf_.append(bytes); }
  // The next key, or nothing when the bytes held so far form no complete
  // key.  With flush (no more bytes came within the escape timeout, or the
  // input ended), an incomplete escape sequence gives Esc and its remaining
  // bytes are decoded as keys of their own.
  std::optional<int> Next(bool flush = false);
  // Bytes are held that begin an escape sequence not yet complete.
  bool Pending() const { return !buf_.empty(); }
  // The modifiers of the key Next returned last (kModShift, kModAlt and
  // kModCtrl of platform/fullscreen.h); 0 for a key without.
  int Modifiers() const { return modifiers_; }
  // Forget that the last key was a CR (so a later LF is an Enter again).
  void ForgetCr() { afterCr_ = false; }
  // Between the start and the end of a bracketed paste.
  bool InPaste() const { return inPaste_; }
  // The key Next returned last came inside a bracketed paste.
  bool FromPaste() const { return fromPaste_; }

 private:
  std::string buf_;
  bool afterCr_ = false;
  bool inPaste_ = false;
  bool pasteEnterGiven_ = false;  // the one Enter of this paste has been given
  bool fromPaste_ = false;
  int modifiers_ = 0;
};

// A readable name of a key code for messages and test output, e.g. "Up",
// "F5", "Enter", "'a'", "0x1b".
std::string DescribeKey(int key);

}  // namespace platform
