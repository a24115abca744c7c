// Showing a finished plot surface on the terminal.  The terminal platform
// knows the terminal (its size, what it answered to the start-up queries);
// turning the surface into the bytes of a picture is done by a renderer the
// analysis program installs at start (graphics/picture_output.h), so that a
// program without plots links no image library.
#pragma once

#include <string>

namespace platform {

class Surface;  // platform/graphics.h

// A terminal multiplexer between the program and the terminal: its
// pass-through sequence carries a picture to the terminal outside.
enum class Multiplexer { None, Tmux, Screen };

// What the terminal said about itself when asked at start-up.
struct TerminalAbilities {
  bool asked = false;     // the queries were sent
  bool answered = false;  // the device attributes came back in time
  bool sixel = false;     // attribute 4 in the device attributes
  bool kitty = false;     // the kitty graphics query was answered OK
  // The largest sixel image the terminal shows, in pixels, as it answered
  // the graphics attributes query; 0 when it did not say.
  int sixelMaxW = 0, sixelMaxH = 0;
  Multiplexer multiplexer = Multiplexer::None;
};

struct PictureRequest {
  const Surface* surface = nullptr;
  std::string pngName;  // the PNG file just written for this plot
  int cols = 80, rows = 25;     // the terminal in cells
  int cellW = 0, cellH = 0;     // a cell in pixels, 0 when the terminal does not say
  TerminalAbilities abilities;
};

struct Picture {
  std::string bytes;     // drawn from the top left corner, cursor hidden
  std::string protocol;  // "symbols", "sixels", "kitty" or "iterm2"
  int rowsUsed = 0;      // terminal rows the picture covers from the top
  int colsUsed = 0;      // and columns from the left
  std::string erase;     // removes the picture where clearing the screen does not (kitty)
};

// The protocol for a picture: what the terminal answered, else what the
// environment suggests (envKitty, envIterm2, envSixel: the terminal type's
// known abilities).  Inside a multiplexer only the answers count.
enum class PictureProtocol { Cells, Sixel, Kitty, Iterm2 };
PictureProtocol ChooseProtocol(const TerminalAbilities& a, bool envKitty, bool envIterm2, bool envSixel);

using PictureRenderer = Picture (*)(const PictureRequest&);

// The renderer of the program; none (the default) shows nothing.
void SetPictureRenderer(PictureRenderer renderer);
PictureRenderer CurrentPictureRenderer();

}  // namespace platform
