#include "graphics/picture_output.h"

#include <chafa.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/fp_traps.h"
#include "platform/graphics.h"
#include "graphics/png_image.h"
#include "platform/terminal_query.h"

extern char** environ;

namespace platform {

namespace {

bool Utf8Locale() {
  const char* vars[] = {"LC_ALL", "LC_CTYPE", "LANG"};
  for (const char* v : vars) {
    const char* s = std::getenv(v);
    if (s && *s) {
      std::string t(s);
      for (auto& ch : t) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      return t.find("utf-8") != std::string::npos || t.find("utf8") != std::string::npos;
    }
  }
  return false;
}

// The picture's place: the largest 4:3 rectangle in the terminal with one
// row left for the file name, in cells (a cell of unknown size taken as
// 10 x 20 pixels).
struct Area {
  int cols, rows, cellW, cellH;
};

Area FourByThree(const PictureRequest& r) {
  Area a{1, 1, r.cellW, r.cellH};
  if (a.cellW <= 0 || a.cellH <= 0) {
    a.cellW = 10;  // a typical cell of twice its width in height
    a.cellH = 20;
  }
  const long availW = static_cast<long>(r.cols) * a.cellW;
  const long availH = static_cast<long>(r.rows > 1 ? r.rows - 1 : 1) * a.cellH;
  long dispW, dispH;
  if (availW * 3 > availH * 4) {
    dispH = availH;
    dispW = availH * 4 / 3;
  } else {
    dispW = availW;
    dispH = availW * 3 / 4;
  }
  a.cols = std::max(1, static_cast<int>(dispW / a.cellW));
  a.rows = std::max(1, static_cast<int>(dispH / a.cellH));
  return a;
}

// ---------------------------------------------------------------- PNG protocols

// The PNG file just written for the plot; encoded afresh (the same bytes)
// if it cannot be read back.
std::string PngBytes(const PictureRequest& r) {
  if (auto bytes = ReadFileBytes(r.pngName)) return *bytes;
  std::vector<std::uint8_t> png = EncodePng(*r.surface);
  return std::string(png.begin(), png.end());
}

std::string Base64(std::string_view in) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((in.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 2 < in.size(); i += 3) {
    const unsigned v = static_cast<unsigned char>(in[i]) << 16 | static_cast<unsigned char>(in[i + 1]) << 8 |
                       static_cast<unsigned char>(in[i + 2]);
    out += kDigits[v >> 18];
    out += kDigits[(v >> 12) & 63];
    out += kDigits[(v >> 6) & 63];
    out += kDigits[v & 63];
  }
  if (i < in.size()) {
    unsigned v = static_cast<unsigned char>(in[i]) << 16;
    if (i + 1 < in.size()) v |= static_cast<unsigned char>(in[i + 1]) << 8;
    out += kDigits[v >> 18];
    out += kDigits[(v >> 12) & 63];
    out += i + 1 < in.size() ? kDigits[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

// kitty graphics protocol: the PNG itself (f=100), transmitted and shown at
// the cursor (a=T) over the given rows, its width following from its
// proportions; no replies (q=2).  The payload goes in chunks of 4096 bytes.
std::string KittyPicture(const std::string& png, int rows, Multiplexer mux) {
  const std::string data = Base64(png);
  std::string out;
  constexpr std::size_t kChunk = 4096;
  for (std::size_t i = 0; i < data.size() || i == 0; i += kChunk) {
    const bool more = i + kChunk < data.size();
    std::string seq = "\x1b_G";
    if (i == 0) seq += "a=T,f=100,q=2,r=" + std::to_string(rows) + ",";
    seq += more ? "m=1;" : "m=0;";
    seq += data.substr(i, kChunk);
    seq += "\x1b\\";
    out += PassThrough(mux, seq);
  }
  return out;
}

// iTerm2 inline image: the PNG file as it is, over the given rows.
std::string Iterm2Picture(const std::string& png, const std::string& name, int rows) {
  return "\x1b]1337;File=name=" + Base64(name) + ";size=" + std::to_string(png.size()) +
         ";width=auto;height=" + std::to_string(rows) + ";preserveAspectRatio=1;inline=1:" + Base64(png) + "\a";
}

// ---------------------------------------------------------------- character cells

// PC colour index to the ANSI colour number (as on the text screen).
constexpr int kPcToAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void AppendColours(std::string& out, int fg, int bg) {
  out += "\x1b[" + std::to_string((fg & 8 ? 90 : 30) + kPcToAnsi[fg & 7]) + ';' +
         std::to_string((bg & 8 ? 100 : 40) + kPcToAnsi[bg & 7]) + 'm';
}

void AppendUtf8(std::string& out, unsigned c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 63));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 63));
    out += static_cast<char>(0x80 | (c & 63));
  }
}

// The plot in braille cells (2 x 4 dots each), chosen over block and
// sextant symbols because it keeps thin curves, frame and grid apart.  A
// dot is lit where more than half its longer side of pixels is drawn, so a
// line stays one dot wide and the grid stays dotted; each cell takes the PC
// colour most of its drawn pixels have.
std::string BrailleCells(const Surface& s, int cols, int rows) {
  const int w = s.Width(), h = s.Height();
  const auto& px = s.Indices();
  const bool mono = s.Mode().colours == 2;
  const int bgIndex = mono ? 0 : s.Background() & 15;
  const int dotsW = cols * 2, dotsH = rows * 4;
  // Braille dot bits for (column, row) of the 2 x 4 cell.
  static const int kBit[4][2] = {{0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}};
  std::string out;
  int curFg = -1, curBg = -1;
  for (int row = 0; row < rows; ++row) {
    if (row > 0) out += "\r\n";
    for (int col = 0; col < cols; ++col) {
      int bits = 0;
      std::array<long, 16> count{};
      for (int dy = 0; dy < 4; ++dy) {
        for (int dx = 0; dx < 2; ++dx) {
          const int gx = col * 2 + dx, gy = row * 4 + dy;
          const int x0 = static_cast<int>(static_cast<long>(gx) * w / dotsW);
          const int x1 = std::max(x0 + 1, static_cast<int>(static_cast<long>(gx + 1) * w / dotsW));
          const int y0 = static_cast<int>(static_cast<long>(gy) * h / dotsH);
          const int y1 = std::max(y0 + 1, static_cast<int>(static_cast<long>(gy + 1) * h / dotsH));
          int lit = 0;
          std::array<int, 16> here{};
          for (int y = y0; y < y1 && y < h; ++y) {
            for (int x = x0; x < x1 && x < w; ++x) {
              const int idx = px[static_cast<std::size_t>(y) * w + x] & 15;
              if (idx == (s.Background() & 15)) continue;
              ++lit;
              ++here[idx];
            }
          }
          const int need = std::max(1, (std::max(x1 - x0, y1 - y0) * 11 + 19) / 20);  // 0.55 of the side, up
          if (lit >= need) {
            bits |= kBit[dy][dx];
            for (int i = 0; i < 16; ++i) count[i] += here[i];
          }
        }
      }
      int fg = bgIndex;
      if (bits) {
        fg = static_cast<int>(std::max_element(count.begin(), count.end()) - count.begin());
        if (mono) fg = 15;
      }
      if (fg != curFg || bgIndex != curBg) {
        AppendColours(out, fg, bgIndex);
        curFg = fg;
        curBg = bgIndex;
      }
      AppendUtf8(out, bits ? 0x2800u + static_cast<unsigned>(bits) : ' ');
    }
  }
  return out;
}

// The braille picture's place: the whole window less the name row, its
// proportions kept between 4:3 and 5:3 (a cell of unknown size is twice as
// high as wide).
Area WholeWindow(const PictureRequest& r) {
  const double cellW = r.cellW > 0 && r.cellH > 0 ? r.cellW : 1.0;
  const double cellH = r.cellW > 0 && r.cellH > 0 ? r.cellH : 2.0;
  Area a{std::max(1, r.cols), std::max(1, r.rows - 1), 0, 0};
  const int maxCols = static_cast<int>(a.rows * cellH * 5.0 / 3.0 / cellW + 0.5);
  const int maxRows = static_cast<int>(a.cols * cellW * 3.0 / 4.0 / cellH + 0.5);
  a.cols = std::max(1, std::min(a.cols, maxCols));
  a.rows = std::max(1, std::min(a.rows, maxRows));
  return a;
}

// Sixels, or ASCII cells where the locale has no UTF-8: libchafa.
std::string ChafaPicture(const Surface& s, const Area& a, ChafaPixelMode pixelMode, ChafaTermInfo* termInfo) {
  const int w = s.Width(), h = s.Height();
  std::vector<Rgb> px = s.DisplayPixels();
  std::vector<guint8> rgb(static_cast<std::size_t>(w) * h * 3);
  for (std::size_t i = 0; i < static_cast<std::size_t>(w) * h; ++i) {
    rgb[3 * i] = px[i].r;
    rgb[3 * i + 1] = px[i].g;
    rgb[3 * i + 2] = px[i].b;
  }
  ChafaSymbolMap* symbols = chafa_symbol_map_new();
  chafa_symbol_map_add_by_tags(symbols, CHAFA_SYMBOL_TAG_ASCII);
  ChafaCanvasConfig* config = chafa_canvas_config_new();
  chafa_canvas_config_set_geometry(config, a.cols, a.rows);
  chafa_canvas_config_set_cell_geometry(config, a.cellW, a.cellH);
  chafa_canvas_config_set_pixel_mode(config, pixelMode);
  chafa_canvas_config_set_canvas_mode(config, pixelMode == CHAFA_PIXEL_MODE_SYMBOLS ? CHAFA_CANVAS_MODE_INDEXED_16
                                                                                  : CHAFA_CANVAS_MODE_TRUECOLOR);
  chafa_canvas_config_set_symbol_map(config, symbols);
  ChafaCanvas* canvas = chafa_canvas_new(config);
  chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGB8, rgb.data(), w, h, w * 3);
  GString* printed = chafa_canvas_print(canvas, termInfo);
  std::string out;
  // Output post-processing is off in raw mode: a row end needs its CR.
  for (gsize i = 0; i < printed->len; ++i) {
    char c = printed->str[i];
    if (c == '\n') out += '\r';
    out += c;
  }
  g_string_free(printed, TRUE);
  chafa_canvas_unref(canvas);
  chafa_canvas_config_unref(config);
  chafa_symbol_map_unref(symbols);
  return out;
}

}  // namespace

Picture RenderPicture(const PictureRequest& request) {
  Picture pic;
  const Surface& s = *request.surface;
  if (s.Width() <= 0 || s.Height() <= 0) return pic;

  FpTrapsOff off;  // library code may raise floating-point exceptions on purpose
  // What the terminal type is known to show.
  ChafaTermInfo* termInfo = chafa_term_db_detect(chafa_term_db_get_default(), environ);
  const PictureProtocol protocol =
      ChooseProtocol(request.abilities, chafa_term_info_have_seq(termInfo, CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1),
                     chafa_term_info_have_seq(termInfo, CHAFA_TERM_SEQ_BEGIN_ITERM2_IMAGE),
                     chafa_term_info_have_seq(termInfo, CHAFA_TERM_SEQ_BEGIN_SIXELS));
  const Multiplexer mux = request.abilities.multiplexer;
  switch (protocol) {
    case PictureProtocol::Kitty: {
      const Area a = FourByThree(request);
      pic.bytes = KittyPicture(PngBytes(request), a.rows, mux);
      pic.protocol = "kitty";
      pic.rowsUsed = a.rows;
      pic.erase = PassThrough(mux, "\x1b_Ga=d\x1b\\");  // kitty images outlive erasing the screen
      break;
    }
    case PictureProtocol::Iterm2: {
      const Area a = FourByThree(request);
      pic.bytes = Iterm2Picture(PngBytes(request), request.pngName, a.rows);
      pic.protocol = "iterm2";
      pic.rowsUsed = a.rows;
      break;
    }
    case PictureProtocol::Sixel: {
      const Area a = FourByThree(request);
      // The terminal said it draws sixels, whatever its type's entry knows:
      // the standard sequences.
      ChafaTermInfo* standard = chafa_term_db_get_fallback_info(chafa_term_db_get_default());
      pic.bytes = ChafaPicture(s, a, CHAFA_PIXEL_MODE_SIXELS, standard);
      chafa_term_info_unref(standard);
      pic.protocol = "sixels";
      pic.rowsUsed = a.rows;
      break;
    }
    case PictureProtocol::Cells: {
      const Area a = WholeWindow(request);
      if (Utf8Locale()) {
        pic.bytes = BrailleCells(s, a.cols, a.rows);
      } else {
        Area ascii = a;
        ascii.cellW = 10;
        ascii.cellH = 20;
        pic.bytes = ChafaPicture(s, ascii, CHAFA_PIXEL_MODE_SYMBOLS, termInfo);
      }
      pic.protocol = "symbols";
      pic.rowsUsed = a.rows;
      break;
    }
  }
  chafa_term_info_unref(termInfo);
  return pic;
}

void InstallPictureOutput() { SetPictureRenderer(RenderPicture); }

}  // namespace platform
