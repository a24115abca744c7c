// Reading back what was sent to a kitty terminal: the image of a
// transmission is the base64 payload of its chunks (ESC _ G keys ; payload
// ESC \), the last chunk marked m=0.
#pragma once

#include <string>
#include <string_view>

namespace test_kitty {

inline std::string Unbase64(std::string_view in) {
  std::string out;
  unsigned acc = 0;
  int bits = 0;
  for (char c : in) {
    int v = c >= 'A' && c <= 'Z'   ? c - 'A'
            : c >= 'a' && c <= 'z' ? c - 'a' + 26
            : c >= '0' && c <= '9' ? c - '0' + 52
            : c == '+'             ? 62
            : c == '/'             ? 63
                                   : -1;
    if (v < 0) continue;  // padding
    acc = (acc << 6) | static_cast<unsigned>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((acc >> bits) & 0xFF);
    }
  }
  return out;
}

// The image of the first transmission (a=T) in out.
inline std::string KittyImage(const std::string& out) {
  std::string data;
  for (std::size_t at = out.find("\x1b_Ga=T"); at != std::string::npos; at = out.find("\x1b_G", at)) {
    const std::size_t semi = out.find(';', at);
    const std::size_t end = out.find("\x1b\\", semi);
    if (semi == std::string::npos || end == std::string::npos) break;
    data += out.substr(semi + 1, end - semi - 1);
    const bool last = out.substr(at, semi - at).find("m=0") != std::string::npos;
    at = end;
    if (last) break;
  }
  return Unbase64(data);
}

}  // namespace test_kitty
