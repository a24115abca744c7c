// Asking the terminal what it can show: the primary device attributes
// (ESC [ c; attribute 4 in the reply means sixel graphics), the kitty
// graphics query (a=q with a 1-pixel image, answered only by terminals with
// the kitty graphics protocol) and the largest sixel image (the graphics
// attributes query ESC [ ? 2 ; 1 S, answered ESC [ ? 2 ; 0 ; W ; H S by a
// terminal that limits it, as xterm does).  Pure byte handling, no I/O, so that it can
// be tested on strings.
#pragma once

#include <string>
#include <string_view>

#include "platform/picture.h"

namespace platform {

// The multiplexer named by the environment (TMUX, STY, a TERM of "tmux..."
// or "screen..."), given the values of TERM, TMUX and STY (null when unset).
Multiplexer DetectMultiplexer(const char* term, const char* tmux, const char* sty);

// A sequence for the terminal outside the multiplexer, in the multiplexer's
// pass-through (tmux: ESC P tmux; with every ESC doubled; screen: ESC P
// pieces of at most 768 bytes).  Unchanged without a multiplexer.
std::string PassThrough(Multiplexer m, std::string_view sequence);

// The queries to send: the kitty query (through the multiplexer, so that it
// is the terminal outside that answers), the sixel size limit and then the
// device attributes (these two answered by the multiplexer itself, which
// draws sixels itself if it says it can).  Terminals answer in order, so
// the attributes come last.
std::string QuerySequence(Multiplexer m);

// Takes the replies to the queries out of the bytes read from the terminal
// and notes what they say; every other byte (typed keys) is kept, in order.
class ReplyScanner {
 public:
  // The bytes of data that are not replies.  A reply cut off at the end of
  // data is held back until the next call when hold is true (while waiting
  // for the replies); otherwise such a tail is returned as keys.
  std::string Scan(std::string_view data, bool hold);
  bool AttributesSeen() const { return attributes_; }
  bool Sixel() const { return sixel_; }
  bool Kitty() const { return kitty_; }
  // The sixel size limit the terminal answered, 0 x 0 when it did not.
  int SixelMaxWidth() const { return sixelMaxW_; }
  int SixelMaxHeight() const { return sixelMaxH_; }

 private:
  std::string held_;
  bool attributes_ = false, sixel_ = false, kitty_ = false;
  int sixelMaxW_ = 0, sixelMaxH_ = 0;
};

}  // namespace platform
