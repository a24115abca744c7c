// Plot costs: one elevation polar plot and one elevation XY plot, each as a
// whole (both file passes, drawing, PNG saved in the working folder, the
// key wait on the virtual platform), then the PNG encoding alone and the
// showing of the finished surface with libchafa into a memory buffer (the
// terminal's pipeline: character cells in true colour, and sixels).
#include <benchmark/benchmark.h>
#include <chafa.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/fp_traps.h"
#include "platform/graphics.h"
#include "platform/platform.h"
#include "graphics/png_image.h"
#include "platform/virtual.h"
#include "plot/polar_plot.h"
#include "plot/xy_plot.h"
#include "tests/plot_fixtures.h"
#include "tests/test_support.h"

namespace {

// A pattern with a main lobe, a back lobe and a 30 dB floor.
double Pattern(int a) {
  const double t = a * 3.14159265358979 / 180;
  double v = 7 * std::pow(std::fabs(std::sin(2 * t)), 1.5) * (a < 90 ? 1 : 0.5) + 3 * std::cos(t) - 2;
  return v < -23 ? -23 : v;
}

struct PlotFolder {
  testing_support::ScopedWorkDir dir{false};
  testing_support::ScopedVirtualPlatform v;
  PlotFolder() {
    testing_support::ScopedWorkDir::Write("HDWRE.CFG", "9,640,350\r\n");
    testing_support::ScopedWorkDir::Write("ELEVPATT.DAT", plot_fixtures::ElevationFile(Pattern));
  }
};

// The surface a plot leaves behind, kept for the encoding and showing runs.
std::unique_ptr<platform::Surface> Drawn(void (*plotFn)(const std::string&)) {
  PlotFolder f;
  f.v.vp.Type("kk");
  plotFn("ELEVPATT.DAT");
  return std::make_unique<platform::Surface>(f.v.vp.Graphics());
}

void RunPlot(benchmark::State& state, void (*plotFn)(const std::string&)) {
  PlotFolder f;
  for (auto _ : state) {
    f.v.vp.Type("kk");
    plotFn("ELEVPATT.DAT");
    f.v.vp.Clear();
    f.v.vp.events.clear();
    f.v.vp.snapshots.clear();
    f.v.vp.keys.clear();
  }
}

void BM_PolarPlotElevation(benchmark::State& state) { RunPlot(state, plot::PolarPlot); }
void BM_XyPlotElevation(benchmark::State& state) { RunPlot(state, plot::XyPlot); }

void EncodeSurface(benchmark::State& state, void (*plotFn)(const std::string&)) {
  auto s = Drawn(plotFn);
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto png = graphics::EncodePng(*s);
    bytes = png.size();
    benchmark::DoNotOptimize(png.data());
  }
  state.counters["png_bytes"] = static_cast<double>(bytes);
}
void BM_EncodePngPolar(benchmark::State& state) { EncodeSurface(state, plot::PolarPlot); }
void BM_EncodePngXy(benchmark::State& state) { EncodeSurface(state, plot::XyPlot); }

// The finished surface through libchafa into a string, as the terminal does
// it for an 80 x 24 cell area of 10 x 20 pixel cells at 4:3.
void ShowSurface(benchmark::State& state, void (*plotFn)(const std::string&), ChafaPixelMode mode) {
  auto s = Drawn(plotFn);
  platform::FpTrapsOff off;
  ChafaTermInfo* info = chafa_term_db_get_fallback_info(chafa_term_db_get_default());
  std::size_t bytes = 0;
  for (auto _ : state) {
    const int w = s->Width(), h = s->Height();
    std::vector<platform::Rgb> px = s->DisplayPixels();
    ChafaSymbolMap* symbols = chafa_symbol_map_new();
    chafa_symbol_map_add_by_tags(symbols, CHAFA_SYMBOL_TAG_ALL);
    chafa_symbol_map_remove_by_tags(symbols, CHAFA_SYMBOL_TAG_WIDE);
    ChafaCanvasConfig* config = chafa_canvas_config_new();
    chafa_canvas_config_set_geometry(config, 64, 24);
    chafa_canvas_config_set_cell_geometry(config, 10, 20);
    chafa_canvas_config_set_pixel_mode(config, mode);
    chafa_canvas_config_set_canvas_mode(config, CHAFA_CANVAS_MODE_TRUECOLOR);
    chafa_canvas_config_set_symbol_map(config, symbols);
    ChafaCanvas* canvas = chafa_canvas_new(config);
    chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGB8, reinterpret_cast<const guint8*>(px.data()), w, h,
                                 w * 3);
    GString* printed = chafa_canvas_print(canvas, info);
    bytes = printed->len;
    benchmark::DoNotOptimize(printed->str);
    g_string_free(printed, TRUE);
    chafa_canvas_unref(canvas);
    chafa_canvas_config_unref(config);
    chafa_symbol_map_unref(symbols);
  }
  chafa_term_info_unref(info);
  state.counters["out_bytes"] = static_cast<double>(bytes);
}
void BM_ShowSymbolsPolar(benchmark::State& state) { ShowSurface(state, plot::PolarPlot, CHAFA_PIXEL_MODE_SYMBOLS); }
void BM_ShowSymbolsXy(benchmark::State& state) { ShowSurface(state, plot::XyPlot, CHAFA_PIXEL_MODE_SYMBOLS); }
void BM_ShowSixelsPolar(benchmark::State& state) { ShowSurface(state, plot::PolarPlot, CHAFA_PIXEL_MODE_SIXELS); }
void BM_ShowSixelsXy(benchmark::State& state) { ShowSurface(state, plot::XyPlot, CHAFA_PIXEL_MODE_SIXELS); }

BENCHMARK(BM_PolarPlotElevation)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XyPlotElevation)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodePngPolar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodePngXy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShowSymbolsPolar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShowSymbolsXy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShowSixelsPolar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShowSixelsXy)->Unit(benchmark::kMillisecond);

}  // namespace
