// The picture renderer of the analysis program: a plot surface as a sixel,
// kitty or iTerm2 image, or in coloured character cells (libchafa).
#pragma once

#include "platform/picture.h"

namespace graphics {

platform::Picture RenderPicture(const platform::PictureRequest& request);

// Make RenderPicture the renderer of the terminal platform.
void InstallPictureOutput();

}  // namespace graphics
