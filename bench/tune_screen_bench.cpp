// The tuning screen's latency as a user sees it: the real arrmodel tune on a
// pseudo-terminal (read back through libvterm), with the 22-element stock
// design (bench/data/DESIGN22.DAT) and the emf model.  Each key (Right or
// Left, lengthening or shortening the driven element by 1 mm) is sent to
// the idle screen, and the time runs until the frame that shows the new
// length, with its figures and both polar plots, has arrived whole (each
// frame ends with the cursor sent home).  Reported: the median and the
// 95th percentile over the keys, in milliseconds.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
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

// The SWR curve, the last thing computed, is complete.
bool WaitIdle(e2e::PtyProgram& p) {
  for (int i = 0; i < 2000; ++i) {
    p.Pump(5);
    const std::string s = p.ScreenText();
    if (s.find("Zin ") != std::string::npos && s.find("computing") == std::string::npos) return true;
  }
  return false;
}

void BM_TuneKeyToRedraw22(benchmark::State& state) {
  e2e::WorkDir dir;
  std::filesystem::copy_file(std::filesystem::path(ARR_SOURCE_DIR) / "bench" / "data" / "DESIGN22.DAT",
                             dir.Path() / "DESIGN22.DAT");
  e2e::PtyProgram::Options o;
  o.args = {"tune", "DESIGN22.DAT", "--model", "emf"};
  e2e::PtyProgram p(ARRMODEL_BIN, dir.Path(), o);
  if (!WaitIdle(p)) {
    state.SkipWithError("the tuning screen did not come up");
    return;
  }
  std::vector<double> samples;
  bool right = true;
  for (auto _ : state) {
    const std::size_t from = p.Output().size();
    const double t0 = NowMs();
    p.Send(right ? "\x1b[C" : "\x1b[D");
    right = !right;
    // The first frame after the key: the key's own (figures before drawing).
    for (;;) {
      p.Pump(1);
      if (p.Output().find("\x1b[H", from) != std::string::npos) break;
      if (NowMs() - t0 > 10000) {
        state.SkipWithError("no frame after the key");
        return;
      }
    }
    const double ms = NowMs() - t0;
    samples.push_back(ms);
    state.SetIterationTime(ms / 1e3);
    state.PauseTiming();
    WaitIdle(p);
    state.ResumeTiming();
  }
  p.Send("q");
  p.Pump(100);  // two keys in one burst would be taken as pasted text
  p.Send("n");
  p.WaitExit();
  std::sort(samples.begin(), samples.end());
  if (!samples.empty()) {
    state.counters["median_ms"] = samples[samples.size() / 2];
    state.counters["p95_ms"] = samples[std::min(samples.size() - 1, samples.size() * 95 / 100)];
  }
}
BENCHMARK(BM_TuneKeyToRedraw22)->UseManualTime()->Iterations(60)->Unit(benchmark::kMillisecond);

}  // namespace
