// A plot on the terminal: the picture the installed renderer makes of the
// surface, drawn from the top left corner, and under it the row that names
// the PNG file holding the full plot, until the text screen comes back.
#include "platform/terminal.h"

#include <sys/ioctl.h>

#include "platform/picture.h"
#include "platform/signals.h"

namespace platform {

void TerminalPlatform::PresentGraphics(const std::string& pngName) {
  plotName_ = pngName;
  if (!outTty_ || !started_ || finished_) return;  // the snapshot at the key wait names the PNG
  DrawPicture();
}

// The picture of the plot for the terminal's present size: when the plot is
// shown, and again after a resize or a suspension while it waits.
void TerminalPlatform::DrawPicture() {
  PictureRenderer render = CurrentPictureRenderer();
  if (!render) return;

  // The terminal in cells and, if it says, in pixels.
  PictureRequest request;
  request.surface = &Graphics();
  request.pngName = plotName_;
  winsize ws{};
  if (ioctl(out_, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
    request.cols = ws.ws_col;
    request.rows = ws.ws_row;
    if (ws.ws_xpixel > 0 && ws.ws_ypixel > 0) {
      request.cellW = ws.ws_xpixel / ws.ws_col;
      request.cellH = ws.ws_ypixel / ws.ws_row;
    }
  }
  request.abilities = abilities_;
  Picture pic = render(request);

  // The row under the picture (the last row at most) names the file.
  const int nameRow = pic.rowsUsed + 1 < request.rows ? pic.rowsUsed + 1 : request.rows;
  const std::string body = pic.bytes + "\x1b[0m\x1b[" + std::to_string(nameRow) + ";1H\x1b[K" + plotName_ + " saved";
  const std::string clear = "\x1b[0m\x1b[?25l\x1b[2J";
  const std::string out = clear + pictureErase_ + "\x1b[H" + body;
  pictureErase_ = pic.erase;
  // Put back at the end or on a signal, the terminal has its cursor below
  // the name row.
  SetLastScreenRow(nameRow > kRows ? nameRow : kRows);
  lastProtocol_ = pic.protocol;
  Write(out);
  shownCursor_ = 0;
  graphicsShown_ = true;
  shownValid_ = false;  // the text screen comes back whole when the caller clears
}

}  // namespace platform
