#include "platform/picture_output.h"

#include <chafa.h>

#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/fp_traps.h"
#include "platform/graphics.h"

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

}  // namespace

Picture RenderPicture(const PictureRequest& request) {
  Picture pic;
  const Surface& s = *request.surface;
  const int w = s.Width(), h = s.Height();
  std::vector<Rgb> px = s.DisplayPixels();
  if (w <= 0 || h <= 0 || px.size() < static_cast<std::size_t>(w) * static_cast<std::size_t>(h)) return pic;
  std::vector<guint8> rgb(static_cast<std::size_t>(w) * h * 3);
  for (std::size_t i = 0; i < static_cast<std::size_t>(w) * h; ++i) {
    rgb[3 * i] = px[i].r;
    rgb[3 * i + 1] = px[i].g;
    rgb[3 * i + 2] = px[i].b;
  }

  const int cols = request.cols, rows = request.rows;
  int cellW = request.cellW, cellH = request.cellH;
  if (cellW <= 0 || cellH <= 0) {
    cellW = 10;  // a typical cell of twice its width in height
    cellH = 20;
  }
  // The largest 4:3 rectangle in the terminal, one row left for the cursor.
  const long availW = static_cast<long>(cols) * cellW;
  const long availH = static_cast<long>(rows > 1 ? rows - 1 : 1) * cellH;
  long dispW, dispH;
  if (availW * 3 > availH * 4) {
    dispH = availH;
    dispW = availH * 4 / 3;
  } else {
    dispW = availW;
    dispH = availW * 3 / 4;
  }
  int canvasCols = static_cast<int>(dispW / cellW);
  int canvasRows = static_cast<int>(dispH / cellH);
  if (canvasCols < 1) canvasCols = 1;
  if (canvasRows < 1) canvasRows = 1;

  FpTrapsOff off;  // library code may raise floating-point exceptions on purpose
  // What the environment says about the terminal.
  ChafaTermInfo* termInfo = chafa_term_db_detect(chafa_term_db_get_default(), environ);
  ChafaPixelMode pixelMode = CHAFA_PIXEL_MODE_SYMBOLS;
  if (chafa_term_info_have_seq(termInfo, CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1))
    pixelMode = CHAFA_PIXEL_MODE_KITTY;
  else if (chafa_term_info_have_seq(termInfo, CHAFA_TERM_SEQ_BEGIN_ITERM2_IMAGE))
    pixelMode = CHAFA_PIXEL_MODE_ITERM2;
  else if (chafa_term_info_have_seq(termInfo, CHAFA_TERM_SEQ_BEGIN_SIXELS))
    pixelMode = CHAFA_PIXEL_MODE_SIXELS;

  ChafaCanvasMode canvasMode = CHAFA_CANVAS_MODE_FGBG;
  if (chafa_term_info_have_seq(termInfo, CHAFA_TERM_SEQ_SET_COLOR_FGBG_DIRECT))
    canvasMode = CHAFA_CANVAS_MODE_TRUECOLOR;
  else if (chafa_term_info_have_seq(termInfo, CHAFA_TERM_SEQ_SET_COLOR_FG_256))
    canvasMode = CHAFA_CANVAS_MODE_INDEXED_240;
  else if (chafa_term_info_have_seq(termInfo, CHAFA_TERM_SEQ_SET_COLOR_FG_16))
    canvasMode = CHAFA_CANVAS_MODE_INDEXED_16;

  ChafaSymbolMap* symbols = chafa_symbol_map_new();
  if (Utf8Locale()) {
    // Blocks, box-drawing lines and diagonals: the symbols most fonts have.
    chafa_symbol_map_add_by_tags(symbols, static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_BLOCK | CHAFA_SYMBOL_TAG_BORDER |
                                                                       CHAFA_SYMBOL_TAG_SPACE |
                                                                       CHAFA_SYMBOL_TAG_DIAGONAL));
    chafa_symbol_map_remove_by_tags(symbols,
                                    static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_WIDE | CHAFA_SYMBOL_TAG_INVERTED));
  } else {
    chafa_symbol_map_add_by_tags(symbols, CHAFA_SYMBOL_TAG_ASCII);
  }
  ChafaCanvasConfig* config = chafa_canvas_config_new();
  chafa_canvas_config_set_geometry(config, canvasCols, canvasRows);
  chafa_canvas_config_set_cell_geometry(config, cellW, cellH);
  chafa_canvas_config_set_pixel_mode(config, pixelMode);
  chafa_canvas_config_set_canvas_mode(config, pixelMode == CHAFA_PIXEL_MODE_SYMBOLS ? canvasMode
                                                                                  : CHAFA_CANVAS_MODE_TRUECOLOR);
  chafa_canvas_config_set_symbol_map(config, symbols);
  ChafaCanvas* canvas = chafa_canvas_new(config);
  chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGB8, rgb.data(), w, h, w * 3);
  GString* printed = chafa_canvas_print(canvas, termInfo);
  // Output post-processing is off in raw mode: a row end needs its CR.
  for (gsize i = 0; i < printed->len; ++i) {
    char c = printed->str[i];
    if (c == '\n') pic.bytes += '\r';
    pic.bytes += c;
  }
  g_string_free(printed, TRUE);
  chafa_canvas_unref(canvas);
  chafa_canvas_config_unref(config);
  chafa_symbol_map_unref(symbols);
  chafa_term_info_unref(termInfo);
  switch (pixelMode) {
    case CHAFA_PIXEL_MODE_KITTY: pic.protocol = "kitty"; break;
    case CHAFA_PIXEL_MODE_ITERM2: pic.protocol = "iterm2"; break;
    case CHAFA_PIXEL_MODE_SIXELS: pic.protocol = "sixels"; break;
    default: pic.protocol = "symbols"; break;
  }
  pic.rowsUsed = canvasRows;
  return pic;
}

void InstallPictureOutput() { SetPictureRenderer(RenderPicture); }

}  // namespace platform
