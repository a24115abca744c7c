#include "platform/picture.h"

namespace platform {

namespace {
PictureRenderer g_renderer = nullptr;
}

PictureProtocol ChooseProtocol(const TerminalAbilities& a, bool envKitty, bool envIterm2, bool envSixel) {
  // A terminal that answered the device attributes has answered the kitty
  // query before them, if it knows it: then its answers decide.
  const bool trustEnv = a.multiplexer == Multiplexer::None && !a.answered;
  if (a.kitty || (trustEnv && envKitty)) return PictureProtocol::Kitty;
  if (a.multiplexer == Multiplexer::None && envIterm2) return PictureProtocol::Iterm2;
  if (a.sixel || (trustEnv && envSixel)) return PictureProtocol::Sixel;
  return PictureProtocol::Cells;
}

void SetPictureRenderer(PictureRenderer renderer) { g_renderer = renderer; }
PictureRenderer CurrentPictureRenderer() { return g_renderer; }

}  // namespace platform
