#include "optimise/parallel_map.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "platform/fp_traps.h"
#include "platform/parallel.h"
#include "platform/threads.h"

namespace optimise {

void ParallelMap(int count, int threads, const std::function<void(int)>& body) {
  int workers = std::min(threads, count) - 1;
  if (workers <= 0) {
    for (int i = 0; i < count; ++i) body(i);
    return;
  }
  std::vector<char> clean(static_cast<size_t>(count), 0);
  std::atomic<int> next{0};
  const int round = fegetround();
  auto drain = [&] {
    platform::FpTrapsOff off;
    fesetround(round);
    for (int i = next.fetch_add(1); i < count; i = next.fetch_add(1)) {
      feclearexcept(FE_ALL_EXCEPT);
      bool ok = true;
      try {
        // The analysis of a candidate runs whole on this thread.
        platform::ItemsOnThisThread alone;
        body(i);
      } catch (...) {
        ok = false;
      }
      clean[static_cast<size_t>(i)] = ok && fetestexcept(platform::kFpTraps) == 0;
    }
  };
  {
    std::vector<std::jthread> pool;
    for (int w = 0; w < workers; ++w) {
      pool.emplace_back([&] {
        platform::BlockSignalsOnWorkerThread();
        drain();
      });
    }
    drain();
  }
  for (int i = 0; i < count; ++i)
    if (!clean[static_cast<size_t>(i)]) body(i);
}

}  // namespace optimise
