#include "graphics/png_image.h"

#include <png.h>

#include <string_view>

#include "base/fault.h"
#include "platform/files.h"
#include "platform/fp_traps.h"

namespace graphics {

std::vector<std::uint8_t> EncodePng(const platform::Surface& s) {
  // Colour indices with the 16 displayed colours as the colour map.
  std::uint8_t colourMap[16 * 3];
  for (int i = 0; i < 16; ++i) {
    platform::Rgb c = s.DisplayColour(i);
    colourMap[3 * i] = c.r;
    colourMap[3 * i + 1] = c.g;
    colourMap[3 * i + 2] = c.b;
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(s.Width());
  image.height = static_cast<png_uint_32>(s.Height());
  image.format = PNG_FORMAT_RGB_COLORMAP;
  image.colormap_entries = 16;
  const void* pixels = s.Indices().data();
  png_alloc_size_t size = 0;
  platform::FpTrapsOff noTraps;  // libpng's colour handling may raise flags on purpose
  auto fail = [&]() {
    std::string why = image.message;
    png_image_free(&image);
    base::RaiseFault(base::Fault::FileWrite, "PNG encoding: " + why);
  };
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels, 0, colourMap)) fail();
  std::vector<std::uint8_t> bytes(size);
  if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels, 0, colourMap)) fail();
  bytes.resize(size);
  return bytes;
}

void SavePng(const platform::Surface& s, const std::string& fileName) {
  const std::vector<std::uint8_t> bytes = EncodePng(s);
  platform::WriteWholeFile(fileName, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace graphics
