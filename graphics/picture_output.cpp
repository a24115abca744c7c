#include "graphics/picture_output.h"

#include <chafa.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/fp_traps.h"
#include "platform/graphics.h"
#include "graphics/png_image.h"
#include "platform/terminal_query.h"
#include "platform/tty_io.h"

extern char** environ;

namespace graphics {

namespace {


// The picture's place: the largest 4:3 rectangle in the terminal with one
// row left for the file name, in cells (a cell of unknown size taken as
// 10 x 20 pixels), and at most maxW x maxH pixels when those are given.
struct Area {
  int cols, rows, cellW, cellH;
};

Area FourByThree(const platform::PictureRequest& r, long maxW = 0, long maxH = 0) {
  Area a{1, 1, r.cellW, r.cellH};
  if (a.cellW <= 0 || a.cellH <= 0) {
    a.cellW = 10;  // a typical cell of twice its width in height
    a.cellH = 20;
  }
  long availW = static_cast<long>(r.cols) * a.cellW;
  long availH = static_cast<long>(r.rows > 1 ? r.rows - 1 : 1) * a.cellH;
  if (maxW > 0) availW = std::min(availW, maxW);
  if (maxH > 0) availH = std::min(availH, maxH);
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

// The largest sixel image for a terminal that does not say its limit.
constexpr long kDefaultSixelLimit = 1000;

// ---------------------------------------------------------------- PNG protocols

// The PNG file just written for the plot; encoded afresh (the same bytes)
// if it cannot be read back.
std::string PngBytes(const platform::PictureRequest& r) {
  if (auto bytes = platform::ReadFileBytes(r.pngName)) return *bytes;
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
std::string KittyPicture(const std::string& png, int rows, platform::Multiplexer mux) {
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

// A picture in character cells: per cell a braille pattern of 2 x 4 dots
// (or, for a line of the plot's lettering, the character itself) and its
// colour.
struct CellPicture {
  int cols = 0, rows = 0;
  int background = 1;
  struct Cell {
    int bits = 0;     // braille dots lit (lettering strokes left out)
    int fg = 1;
    char text = 0;    // a character of the lettering, 0 for none
  };
  std::vector<Cell> cells;
  Cell& At(int col, int row) { return cells[static_cast<std::size_t>(row) * cols + col]; }
  const Cell& At(int col, int row) const { return cells[static_cast<std::size_t>(row) * cols + col]; }
};

// The pixel area of dot (or sub-cell) g of n across a side of `size` pixels.
std::pair<int, int> Span(int g, int n, int size) {
  const int from = static_cast<int>(static_cast<long>(g) * size / n);
  const int to = std::max(from + 1, static_cast<int>(static_cast<long>(g + 1) * size / n));
  return {from, std::min(to, size)};
}

// The colour a spot of the plot shows when scaled down: the colour most of
// its drawn pixels have, the strokes of the lettering left out; -1 where
// nothing but the background (or lettering) is.  A single drawn pixel is
// enough, so that one-pixel lines and the dots of a grid never vanish
// however much the picture is shrunk.
int DrawnColour(const platform::Surface& s, std::pair<int, int> xs, std::pair<int, int> ys) {
  const auto& px = s.Indices();
  const int w = s.Width(), bg = s.Background() & 15;
  std::array<int, 16> count{};
  bool any = false;
  for (int y = ys.first; y < ys.second; ++y) {
    for (int x = xs.first; x < xs.second; ++x) {
      const int idx = px[static_cast<std::size_t>(y) * w + x] & 15;
      if (idx == bg || s.IsLettering(x, y)) continue;
      ++count[idx];
      any = true;
    }
  }
  if (!any) return -1;
  return static_cast<int>(std::max_element(count.begin(), count.end()) - count.begin());
}

// The plot in braille dots (2 x 4 a cell), chosen over block and sextant
// symbols because it keeps thin curves, frame and grid apart: a dot is lit
// where any pixel of its area is drawn.  Each cell shows its lit dots in
// the colour most of them have, in the PC colours of the text screen; the
// background is the plot's own.
CellPicture BrailleDots(const platform::Surface& s, int cols, int rows) {
  const int w = s.Width(), h = s.Height();
  const bool mono = s.Mode().colours == 2;
  CellPicture pic;
  pic.cols = cols;
  pic.rows = rows;
  pic.background = mono ? 0 : s.Background() & 15;
  pic.cells.assign(static_cast<std::size_t>(cols) * rows, {0, pic.background, 0});
  // Braille dot bits for (column, row) of the 2 x 4 cell.
  static const int kBit[4][2] = {{0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}};
  for (int row = 0; row < rows; ++row) {
    for (int col = 0; col < cols; ++col) {
      CellPicture::Cell& cell = pic.At(col, row);
      std::array<int, 16> count{};
      for (int dy = 0; dy < 4; ++dy) {
        for (int dx = 0; dx < 2; ++dx) {
          const int c = DrawnColour(s, Span(col * 2 + dx, cols * 2, w), Span(row * 4 + dy, rows * 4, h));
          if (c < 0) continue;
          cell.bits |= kBit[dy][dx];
          ++count[c];
        }
      }
      if (cell.bits)
        cell.fg = mono ? 15 : static_cast<int>(std::max_element(count.begin(), count.end()) - count.begin());
    }
  }
  return pic;
}

// The plot's lettering as characters, each line in the cells nearest to
// where the plot drew it: centred on the middle of its strokes, on the row
// nearest their middle height, or up to two rows up or down where that row
// holds lettering already or would cover a line of the plot.  The
// characters take the colour the lettering was drawn in.
void PlaceLettering(const platform::Surface& s, CellPicture& pic) {
  const bool mono = s.Mode().colours == 2;
  const double w = s.Width(), h = s.Height();
  for (const platform::SurfaceText& t : s.Texts()) {
    const std::size_t first = t.text.find_first_not_of(' ');
    if (first == std::string::npos) continue;
    const std::size_t last = t.text.find_last_not_of(' ');
    std::string chars = t.text.substr(first, last - first + 1);
    if (static_cast<int>(chars.size()) > pic.cols) chars.resize(static_cast<std::size_t>(pic.cols));
    const int len = static_cast<int>(chars.size());
    const double middleX = t.left + (static_cast<double>(first) + static_cast<double>(last + 1)) * t.pitch / 2;
    const double middleY = t.baseline - t.height / 2;
    const int col0 = std::clamp(static_cast<int>(std::lround(middleX * pic.cols / w - len / 2.0)), 0, pic.cols - len);
    const double rowF = middleY * pic.rows / h;
    const int nearest = std::clamp(static_cast<int>(std::floor(rowF)), 0, pic.rows - 1);
    std::vector<int> candidates;
    for (int d = -2; d <= 2; ++d)
      if (nearest + d >= 0 && nearest + d < pic.rows) candidates.push_back(nearest + d);
    std::stable_sort(candidates.begin(), candidates.end(), [&](int a, int b) {
      return std::fabs(a + 0.5 - rowF) < std::fabs(b + 0.5 - rowF);
    });
    auto fits = [&](int row, bool keepLines) {
      for (int c = col0; c < col0 + len; ++c) {
        const CellPicture::Cell& cell = pic.At(c, row);
        if (cell.text || (keepLines && cell.bits)) return false;
      }
      return true;
    };
    int row = -1;
    for (bool keepLines : {true, false}) {
      for (int r : candidates) {
        if (fits(r, keepLines)) {
          row = r;
          break;
        }
      }
      if (row >= 0) break;
    }
    if (row < 0) row = nearest;
    for (int c = col0; c < col0 + len; ++c) {
      CellPicture::Cell& cell = pic.At(c, row);
      cell.text = chars[static_cast<std::size_t>(c - col0)];
      cell.fg = mono ? 15 : t.colour & 15;
    }
  }
}

// The cells as terminal output, from the top left corner of the picture.
std::string BrailleCells(const CellPicture& pic) {
  std::string out;
  int curFg = -1;
  for (int row = 0; row < pic.rows; ++row) {
    if (row > 0) out += "\r\n";
    for (int col = 0; col < pic.cols; ++col) {
      const CellPicture::Cell& cell = pic.At(col, row);
      const int fg = cell.text || cell.bits ? cell.fg : pic.background;
      if (fg != curFg) {
        AppendColours(out, fg, pic.background);
        curFg = fg;
      }
      if (cell.text)
        out += cell.text;
      else
        AppendUtf8(out, cell.bits ? 0x2800u + static_cast<unsigned>(cell.bits) : ' ');
    }
  }
  return out;
}

// The lettering placed in pic, written over a picture already drawn from
// the top left corner (the ASCII cells of libchafa).
std::string LetteringOver(const CellPicture& pic) {
  std::string out;
  for (int row = 0; row < pic.rows; ++row) {
    for (int col = 0; col < pic.cols; ++col) {
      const CellPicture::Cell& cell = pic.At(col, row);
      if (!cell.text) continue;
      if (col == 0 || !pic.At(col - 1, row).text)
        out += "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(col + 1) + "H";
      AppendColours(out, cell.fg, pic.background);
      out += cell.text;
    }
  }
  return out;
}

// The braille picture's place: the whole window less the name row, its
// proportions kept between 4:3 and 5:3 (a cell of unknown size is twice as
// high as wide).
Area WholeWindow(const platform::PictureRequest& r) {
  const double cellW = r.cellW > 0 && r.cellH > 0 ? r.cellW : 1.0;
  const double cellH = r.cellW > 0 && r.cellH > 0 ? r.cellH : 2.0;
  Area a{std::max(1, r.cols), std::max(1, r.rows - 1), 0, 0};
  const int maxCols = static_cast<int>(a.rows * cellH * 5.0 / 3.0 / cellW + 0.5);
  const int maxRows = static_cast<int>(a.cols * cellW * 3.0 / 4.0 / cellH + 0.5);
  a.cols = std::max(1, std::min(a.cols, maxCols));
  a.rows = std::max(1, std::min(a.rows, maxRows));
  return a;
}

// The plot scaled to w x h pixels for character cells: every pixel of the
// result takes the colour drawn in its area (DrawnColour), the lettering
// left out.
std::vector<platform::Rgb> StrokesKept(const platform::Surface& s, int w, int h) {
  std::vector<platform::Rgb> out(static_cast<std::size_t>(w) * h, s.DisplayColour(s.Background()));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int c = DrawnColour(s, Span(x, w, s.Width()), Span(y, h, s.Height()));
      if (c >= 0) out[static_cast<std::size_t>(y) * w + x] = s.DisplayColour(c);
    }
  }
  return out;
}

// Sixels, or ASCII cells where the locale has no UTF-8: libchafa.  For the
// cells, the plot is first scaled to 8 x 8 pixels a cell keeping its thin
// lines, without the lettering (written as characters instead).
std::string ChafaPicture(const platform::Surface& s, const Area& a, ChafaPixelMode pixelMode, ChafaTermInfo* termInfo) {
  const bool cells = pixelMode == CHAFA_PIXEL_MODE_SYMBOLS;
  const int w = cells ? a.cols * 8 : s.Width(), h = cells ? a.rows * 8 : s.Height();
  std::vector<platform::Rgb> px = cells ? StrokesKept(s, w, h) : s.DisplayPixels();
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

platform::Picture RenderPicture(const platform::PictureRequest& request) {
  platform::Picture pic;
  const platform::Surface& s = *request.surface;
  if (s.Width() <= 0 || s.Height() <= 0) return pic;

  platform::FpTrapsOff off;  // library code may raise floating-point exceptions on purpose
  // What the terminal type is known to show.
  ChafaTermInfo* termInfo = chafa_term_db_detect(chafa_term_db_get_default(), environ);
  const platform::PictureProtocol protocol =
      ChooseProtocol(request.abilities, chafa_term_info_have_seq(termInfo, CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1),
                     chafa_term_info_have_seq(termInfo, CHAFA_TERM_SEQ_BEGIN_ITERM2_IMAGE),
                     chafa_term_info_have_seq(termInfo, CHAFA_TERM_SEQ_BEGIN_SIXELS));
  const platform::Multiplexer mux = request.abilities.multiplexer;
  switch (protocol) {
    case platform::PictureProtocol::Kitty: {
      const Area a = FourByThree(request);
      pic.bytes = KittyPicture(PngBytes(request), a.rows, mux);
      pic.protocol = "kitty";
      pic.rowsUsed = a.rows;
      pic.colsUsed = a.cols;
      pic.erase = PassThrough(mux, "\x1b_Ga=d\x1b\\");  // kitty images outlive erasing the screen
      break;
    }
    case platform::PictureProtocol::Iterm2: {
      const Area a = FourByThree(request);
      pic.bytes = Iterm2Picture(PngBytes(request), request.pngName, a.rows);
      pic.protocol = "iterm2";
      pic.rowsUsed = a.rows;
      pic.colsUsed = a.cols;
      break;
    }
    case platform::PictureProtocol::Sixel: {
      // A terminal refuses a sixel image larger than its limit (xterm's
      // maxGraphicSize, 1000 x 1000 unless set otherwise) and shows nothing:
      // the limit it answered, or that common one.
      const bool told = request.abilities.sixelMaxW > 0 && request.abilities.sixelMaxH > 0;
      const Area a = FourByThree(request, told ? request.abilities.sixelMaxW : kDefaultSixelLimit,
                                 told ? request.abilities.sixelMaxH : kDefaultSixelLimit);
      // The terminal said it draws sixels, whatever its type's entry knows:
      // the standard sequences.
      ChafaTermInfo* standard = chafa_term_db_get_fallback_info(chafa_term_db_get_default());
      pic.bytes = ChafaPicture(s, a, CHAFA_PIXEL_MODE_SIXELS, standard);
      chafa_term_info_unref(standard);
      pic.protocol = "sixels";
      pic.rowsUsed = a.rows;
      pic.colsUsed = a.cols;
      break;
    }
    case platform::PictureProtocol::Cells: {
      const Area a = WholeWindow(request);
      CellPicture cells = BrailleDots(s, a.cols, a.rows);
      PlaceLettering(s, cells);
      if (platform::Utf8Locale()) {
        pic.bytes = BrailleCells(cells);
      } else {
        Area ascii = a;
        ascii.cellW = 10;
        ascii.cellH = 20;
        pic.bytes = ChafaPicture(s, ascii, CHAFA_PIXEL_MODE_SYMBOLS, termInfo) + "\x1b[0m" + LetteringOver(cells);
      }
      pic.protocol = "symbols";
      pic.rowsUsed = a.rows;
      pic.colsUsed = a.cols;
      break;
    }
  }
  chafa_term_info_unref(termInfo);
  return pic;
}

void InstallPictureOutput() { SetPictureRenderer(RenderPicture); }

}  // namespace graphics
