// The plots as pictures in character cells, read back through a terminal
// emulator (libvterm): every line of the plot's lettering is there as
// characters, and every grid line of the plot is there as lit braille dots,
// at 80 x 25 and in larger windows.
#include <gtest/gtest.h>

#ifdef ARR_HAVE_VTERM
#include <vterm.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "platform/picture.h"
#include "graphics/picture_output.h"
#include "plot/polar_plot.h"
#include "plot/xy_plot.h"
#include "test_support.h"

namespace {

using testing_support::ScopedVirtualPlatform;
using testing_support::ScopedWorkDir;

#ifdef ARR_HAVE_VTERM

// A terminal of cols x rows that has been sent bytes.
class Screen {
 public:
  Screen(int cols, int rows, const std::string& bytes) : cols_(cols), rows_(rows) {
    vt_ = vterm_new(rows, cols);
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_reset(screen_, 1);
    vterm_input_write(vt_, bytes.data(), bytes.size());
  }
  ~Screen() { vterm_free(vt_); }
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  // The character of a cell (from 0), 0 for an empty one.
  std::uint32_t At(int col, int row) const {
    VTermScreenCell c;
    if (!vterm_screen_get_cell(screen_, VTermPos{row, col}, &c)) return 0;
    return c.chars[0];
  }
  // A row as text, braille cells as '#', other characters as they are.
  std::string Row(int row) const {
    std::string s;
    for (int c = 0; c < cols_; ++c) {
      const std::uint32_t ch = At(c, row);
      s += ch == 0 ? ' ' : IsBraille(ch) ? '#' : ch < 0x80 ? static_cast<char>(ch) : '?';
    }
    return s;
  }
  std::string Text() const {
    std::string s;
    for (int r = 0; r < rows_; ++r) s += Row(r) + "\n";
    return s;
  }
  static bool IsBraille(std::uint32_t ch) { return ch >= 0x2800 && ch <= 0x28FF; }
  // Braille dot (dx 0..1, dy 0..3) of a cell lit.
  bool Dot(int col, int row, int dx, int dy) const {
    static const int kBit[4][2] = {{0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}};
    const std::uint32_t ch = At(col, row);
    return IsBraille(ch) && ((ch - 0x2800) & static_cast<std::uint32_t>(kBit[dy][dx])) != 0;
  }
  bool IsText(int col, int row) const {
    const std::uint32_t ch = At(col, row);
    return ch > ' ' && ch < 0x80;
  }

 private:
  int cols_, rows_;
  VTerm* vt_;
  VTermScreen* screen_;
};

// The plot on the virtual platform, shown in cells of a cols x rows window.
struct CellsOfPlot {
  std::string bytes;
  int cols = 0, rows = 0;  // the picture's cells
};

CellsOfPlot Render(const platform::Surface& s, int termCols, int termRows) {
  platform::PictureRequest r;
  r.surface = &s;
  r.cols = termCols;
  r.rows = termRows;
  const platform::Picture pic = graphics::RenderPicture(r);
  EXPECT_EQ(pic.protocol, "symbols");
  CellsOfPlot c;
  c.bytes = pic.bytes;
  c.rows = pic.rowsUsed;
  c.cols = pic.colsUsed;
  return c;
}

// Lines of the plot found in its pixels: pixel columns (or rows) of which
// at least a quarter is drawn, the frame and the dotted grid among them.
std::vector<int> LinesIn(const platform::Surface& s, bool vertical) {
  const int along = vertical ? s.Height() : s.Width(), across = vertical ? s.Width() : s.Height();
  std::vector<int> lines;
  for (int i = 0; i < across; ++i) {
    int drawn = 0;
    for (int j = 0; j < along; ++j) {
      const int p = vertical ? s.PixelAt(i, j) : s.PixelAt(j, i);
      drawn += p != s.Background();
    }
    if (drawn * 4 >= along) lines.push_back(i);
  }
  return lines;
}

// The extent (first, last) of a line in the pixels: the longest run of
// drawn pixels with gaps of at most two (a dotted line is one line; the
// lettering beyond its ends is not part of it).
std::pair<int, int> Extent(const platform::Surface& s, bool vertical, int at) {
  const int along = vertical ? s.Height() : s.Width();
  std::pair<int, int> best{0, -1};
  int first = -1, last = -1;
  for (int j = 0; j <= along; ++j) {
    const bool drawn = j < along && (vertical ? s.PixelAt(at, j) : s.PixelAt(j, at)) != s.Background();
    if (drawn) {
      if (first < 0 || j - last > 3) first = j;
      last = j;
    }
    if (first >= 0 && last - first > best.second - best.first) best = {first, last};
  }
  return best;
}

// The dot of n across a side of `size` pixels that pixel x falls in, the
// dots taking the pixels from floor(g * size / n) on.
int DotOf(int x, int n, int size) { return ((x + 1) * n + size - 1) / size - 1; }

struct PlotCase {
  const char* name;
  const char* file;
  bool polar;
  std::vector<std::string> texts;  // the lettering the plot must show, as the file and the plot have it
};

class PlotInCells : public ::testing::TestWithParam<PlotCase> {};

TEST_P(PlotInCells, EveryTextAndGridLineIsThere) {
  const PlotCase& c = GetParam();
  ScopedWorkDir dir;
  std::filesystem::copy_file(std::filesystem::path(ARR_SOURCE_DIR) / "tests/golden" / c.file, c.file);
  const char* oldLang = std::getenv("LANG");
  const std::string savedLang = oldLang ? oldLang : "";
  setenv("LANG", "C.UTF-8", 1);
  unsetenv("LC_ALL");
  unsetenv("LC_CTYPE");
  ScopedVirtualPlatform v;
  v.vp.Type("kk");  // one thrown away by the key wait, one ends it
  if (c.polar)
    plot::PolarPlot(c.file);
  else
    plot::XyPlot(c.file);
  const platform::Surface& s = v.vp.Graphics();

  for (auto [cols, rows] : {std::pair{80, 25}, std::pair{160, 50}, std::pair{200, 60}}) {
    SCOPED_TRACE(std::to_string(cols) + " x " + std::to_string(rows));
    const CellsOfPlot cells = Render(s, cols, rows);
    Screen screen(cols, rows, cells.bytes);
    const int pictureCols = cells.cols;
    const std::string text = screen.Text();

    // The lettering, whole, as characters.
    for (const std::string& t : c.texts) EXPECT_NE(text.find(t), std::string::npos) << t << "\n" << text;
    // And every text item the plot drew (the axis numbers among them).
    for (const platform::SurfaceText& item : s.Texts()) {
      const std::size_t a = item.text.find_first_not_of(' ');
      if (a == std::string::npos) continue;
      const std::string shown = item.text.substr(a, item.text.find_last_not_of(' ') - a + 1);
      EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;
    }

    // Every line of the pixels, as a line of lit dots in the cells it
    // passes, but where lettering sits on it.
    const int w = s.Width(), h = s.Height();
    for (bool vertical : {true, false}) {
      const std::vector<int> lines = LinesIn(s, vertical);
      EXPECT_GE(lines.size(), c.polar ? 1u : 5u);
      for (int at : lines) {
        const auto [from, to] = Extent(s, vertical, at);
        int cellsOnLine = 0, lit = 0;
        if (vertical) {
          const int dot = DotOf(at, pictureCols * 2, w);
          for (int row = DotOf(from, cells.rows * 4, h) / 4; row <= DotOf(to, cells.rows * 4, h) / 4; ++row) {
            if (screen.IsText(dot / 2, row)) continue;
            ++cellsOnLine;
            bool any = false;
            for (int dy = 0; dy < 4; ++dy) any = any || screen.Dot(dot / 2, row, dot % 2, dy);
            lit += any;
          }
        } else {
          const int dot = DotOf(at, cells.rows * 4, h);
          for (int col = DotOf(from, pictureCols * 2, w) / 2; col <= DotOf(to, pictureCols * 2, w) / 2; ++col) {
            if (screen.IsText(col, dot / 4)) continue;
            ++cellsOnLine;
            lit += screen.Dot(col, dot / 4, 0, dot % 4) || screen.Dot(col, dot / 4, 1, dot % 4);
          }
        }
        EXPECT_EQ(lit, cellsOnLine) << (vertical ? "column " : "row ") << at << "\n" << text;
      }
    }
  }
  // Without UTF-8 the cells are ASCII (libchafa), the lettering the same.
  setenv("LANG", "C", 1);
  {
    const CellsOfPlot cells = Render(s, 80, 25);
    Screen screen(80, 25, cells.bytes);
    const std::string text = screen.Text();
    for (int r = 0; r < 25; ++r)
      for (int col = 0; col < 80; ++col) ASSERT_LT(screen.At(col, r), 0x80u) << text;
    for (const std::string& t : c.texts) EXPECT_NE(text.find(t), std::string::npos) << t << "\n" << text;
  }
  if (oldLang)
    setenv("LANG", savedLang.c_str(), 1);
  else
    unsetenv("LANG");
}

INSTANTIATE_TEST_SUITE_P(
    Plots, PlotInCells,
    ::testing::Values(
        PlotCase{"ElevationXy", "ELEVPATT.DAT", false,
                 {"Yagi Elevation Pattern at  20.0 deg Azimuth",
                  "F=  14.200 Mhz   S=    0.0050 mhos/m   EPSR= 13.00   H=  15.00 m",
                  "FRONT HORIZON (0 deg)      Take-Off (deg)      BACK HORIZON (180 deg)",
                  "Y AXIS - Power Gain (dBi)", "Any key..."}},
        PlotCase{"AzimuthPolar", "AZIMPATT.DAT", true, {"MAX GAIN = ", " DBI", " DB/DIV", "Any key ..."}}),
    [](const auto& info) { return std::string(info.param.name); });

#endif  // ARR_HAVE_VTERM

}  // namespace
