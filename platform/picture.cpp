#include "platform/picture.h"

namespace platform {

namespace {
PictureRenderer g_renderer = nullptr;
}

void SetPictureRenderer(PictureRenderer renderer) { g_renderer = renderer; }
PictureRenderer CurrentPictureRenderer() { return g_renderer; }

}  // namespace platform
