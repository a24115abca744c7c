// A small pool of worker threads, started on first use and kept for the
// rest of the program (a sweep runs many analyses, each with several
// parallel stages).  One batch of items runs at a time; its items are
// handed out one by one from a shared counter.
#include "platform/parallel.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <stop_token>
#include <thread>

#include "platform/fp_traps.h"
#include "platform/threads.h"

namespace platform {

namespace {

int limit = 0;

// True on a thread while it runs items of a batch: the workers always, the
// calling thread during Run.  A ParallelFor called from an item (an
// analysis inside a sweep's batch) then runs its items on its own thread.
thread_local bool insideBatch = false;

// Runs one item with the traps off and tells whether it ran clean.  The
// flags are cleared first, so that only this item's own exceptions count.
bool RunClean(const std::function<void(int)>& body, int i) {
  feclearexcept(FE_ALL_EXCEPT);
  try {
    body(i);
  } catch (...) {
    return false;
  }
  return fetestexcept(platform::kFpTraps) == 0;
}

struct Batch {
  const std::function<void(int)>* body = nullptr;
  int count = 0;
  int round = FE_TONEAREST;  // the caller's rounding mode, for every thread
  std::atomic<int> next{0};
  char* clean = nullptr;
};

void Drain(Batch& b) {
  for (int i = b.next.fetch_add(1); i < b.count; i = b.next.fetch_add(1)) b.clean[i] = RunClean(*b.body, i);
}

struct Pool {
  std::mutex mutex;
  std::condition_variable_any wake;
  std::condition_variable done;
  std::vector<std::jthread> workers;  // declared last: joined before the rest goes
  Batch* batch = nullptr;
  long generation = 0;
  int wanted = 0;  // workers that may take part in the current batch
  int active = 0;  // of those, the ones inside it now

  // A worker joins a batch only while it is open.  One that wakes after
  // the caller has closed it (on a loaded machine a woken thread may wait
  // long for a core) goes back to sleep: the caller never waits for a
  // helper that has not started, only for those still running an item.
  void Work(const std::stop_token& stop, int index) {
    platform::BlockSignalsOnWorkerThread();
    insideBatch = true;
    long seen = 0;
    for (;;) {
      Batch* b;
      {
        std::unique_lock lock(mutex);
        if (!wake.wait(lock, stop, [&] { return generation != seen && index < wanted; })) return;
        seen = generation;
        b = batch;
        if (b == nullptr) continue;
        ++active;
      }
      fedisableexcept(FE_ALL_EXCEPT);
      fesetround(b->round);
      Drain(*b);
      std::lock_guard lock(mutex);
      if (--active == 0 && batch == nullptr) done.notify_one();
    }
  }

  void Run(Batch& b, int helpers) {
    {
      std::lock_guard lock(mutex);
      while (static_cast<int>(workers.size()) < helpers) {
        const int index = static_cast<int>(workers.size());
        workers.emplace_back([this, index](std::stop_token stop) { Work(stop, index); });
      }
      batch = &b;
      wanted = helpers;
      ++generation;
    }
    wake.notify_all();
    Drain(b);
    // Every item is handed out; close the batch and wait for the helpers
    // still running one.
    std::unique_lock lock(mutex);
    batch = nullptr;
    wanted = 0;
    done.wait(lock, [&] { return active == 0; });
  }

  ~Pool() {
    for (auto& w : workers) w.request_stop();
    workers.clear();
  }
};

Pool& ThePool() {
  static Pool pool;
  return pool;
}

}  // namespace

void SetThreadLimit(int n) { limit = n > 0 ? n : 0; }

int ThreadLimit() {
  if (limit > 0) return limit;
  // The count of cores is read once (the library reads it from a system
  // file on every call, and an optimiser asks thousands of times).
  static const int cores = [] {
    const unsigned n = std::thread::hardware_concurrency();
    return n > 0 ? static_cast<int>(n) : 1;
  }();
  return cores;
}

std::vector<char> ParallelFor(int count, const std::function<void(int)>& body, int grain) {
  std::vector<char> clean(count > 0 ? count : 0, 0);
  if (count <= 0) return clean;
  // The calling thread works too, with its traps and flags put back after.
  const int traps = fegetexcept();
  fexcept_t flags;
  fegetexceptflag(&flags, FE_ALL_EXCEPT);
  fedisableexcept(FE_ALL_EXCEPT);

  Batch b;
  b.body = &body;
  b.count = count;
  b.round = fegetround();
  b.clean = clean.data();
  const int helpers = std::min(ThreadLimit(), (count + std::max(grain, 1) - 1) / std::max(grain, 1)) - 1;
  if (helpers <= 0 || insideBatch) {
    Drain(b);
  } else {
    insideBatch = true;
    ThePool().Run(b, helpers);
    insideBatch = false;
  }

  fesetexceptflag(&flags, FE_ALL_EXCEPT);
  if (traps) feenableexcept(traps);
  return clean;
}

ItemsOnThisThread::ItemsOnThisThread() : was_(insideBatch) { insideBatch = true; }

ItemsOnThisThread::~ItemsOnThisThread() { insideBatch = was_; }

}  // namespace platform
