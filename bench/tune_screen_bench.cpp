// The tuning screen's latency as a user sees it: the real arrmodel tune on a
// pseudo-terminal (read back through libvterm), with the 22-element stock
// design (bench/data/DESIGN22.DAT).  Each key (Right, lengthening the driven
// element by 1 mm, so that no key shows a design shown before) is sent to
// the idle screen, and the time runs until the screen shows the new length
// with everything it holds for it: its figures, both polar plots and the
// whole SWR curve over the band (no "computing" left on the screen).  Reported: the median and the
// 95th percentile over the keys, in milliseconds, and the median time to
// the first frame that shows the new length (first_frame_ms).
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"

namespace {

double NowMs() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// The screen is complete: figures shown and nothing left computing.
bool Complete(const e2e::PtyProgram& p) {
  const std::string s = p.ScreenText();
  return s.find("Zin ") != std::string::npos && s.find("computing") == std::string::npos;
}

bool WaitIdle(e2e::PtyProgram& p) {
  for (int i = 0; i < 4000; ++i) {
    p.Pump(5);
    if (Complete(p)) return true;
  }
  return false;
}

// The driven element's row (the fourth of the screen) shows length.
bool ShowsLength(const e2e::PtyProgram& p, const std::string& length) {
  return p.RowText(4).find(length) != std::string::npos;
}

double Percentile(std::vector<double> v, int percent) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, v.size() * static_cast<std::size_t>(percent) / 100)];
}

void KeyToRedraw(benchmark::State& state, const char* model) {
  e2e::WorkDir dir;
  std::filesystem::copy_file(std::filesystem::path(ARR_SOURCE_DIR) / "bench" / "data" / "DESIGN22.DAT",
                             dir.Path() / "DESIGN22.DAT");
  e2e::PtyProgram::Options o;
  o.args = {"tune", "DESIGN22.DAT", "--model", model};
  e2e::PtyProgram p(ARRMODEL_BIN, dir.Path(), o);
  if (!WaitIdle(p)) {
    state.SkipWithError("the tuning screen did not come up");
    return;
  }
  std::vector<double> complete, first;
  int keys = 0;
  for (auto _ : state) {
    const double t0 = NowMs();
    p.Send("\x1b[C");
    // Its length was 0.9837945 m; every key gives a design not shown before.
    char length[32];
    std::snprintf(length, sizeof length, "%.4f", 0.9837945 + 0.001 * ++keys);
    double firstMs = -1;
    for (;;) {
      p.Pump(1);
      const bool shown = ShowsLength(p, length);
      if (shown && firstMs < 0) firstMs = NowMs() - t0;
      if (shown && Complete(p)) break;
      if (NowMs() - t0 > 10000) {
        state.SkipWithError("the key's frame did not come");
        return;
      }
    }
    const double ms = NowMs() - t0;
    complete.push_back(ms);
    first.push_back(firstMs);
    state.SetIterationTime(ms / 1e3);
    state.PauseTiming();
    p.Pump(20);  // the screen idle again before the next key
    state.ResumeTiming();
  }
  p.Send("q");
  p.Pump(100);  // two keys in one burst would be taken as pasted text
  p.Send("n");
  p.WaitExit();
  state.counters["median_ms"] = Percentile(complete, 50);
  state.counters["p95_ms"] = Percentile(complete, 95);
  state.counters["first_frame_ms"] = Percentile(first, 50);
}

void BM_TuneKeyToRedraw22(benchmark::State& state) { KeyToRedraw(state, "emf"); }
void BM_TuneKeyToRedraw22Moment(benchmark::State& state) { KeyToRedraw(state, "moment"); }
BENCHMARK(BM_TuneKeyToRedraw22)->UseManualTime()->Iterations(60)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TuneKeyToRedraw22Moment)->UseManualTime()->Iterations(60)->Unit(benchmark::kMillisecond);

}  // namespace
