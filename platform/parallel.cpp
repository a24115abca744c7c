// A small pool of worker threads, started on first use (or early, by
// StartThreads) and kept for the rest of the process (a sweep runs many
// analyses, each with several parallel stages).  One batch of items runs at
// a time; its items are handed out one by one from a shared counter.
#include "platform/parallel.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <system_error>
#include <thread>

#include "platform/fp_traps.h"
#include "platform/threads.h"
#include "platform/usable_cpus.h"

namespace platform {

namespace {

int limit = 0;

// The threads the system refused to start (a process or memory limit), and
// the first refusal's cause.  The pool runs on the workers it has, down to
// the calling thread alone.
std::atomic<int> notStarted{0};
std::mutex refusalMutex;
std::string refusal;
std::atomic<ThreadStarter> starter{nullptr};

// Called on a worker too, where an exception would end the program: with
// no memory left for the text of the cause, the count alone is kept.
void NoteRefusal(int threads, const char* cause) noexcept {
  notStarted.fetch_add(threads);
  try {
    std::lock_guard lock(refusalMutex);
    if (refusal.empty()) refusal = cause;
  } catch (...) {
  }
}

// A thread running work, or a std::system_error when none can be started.
template <class Work>
std::jthread StartThread(Work&& work) {
  const ThreadStarter s = starter.load();
  if (s && !s()) throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
  return std::jthread(std::forward<Work>(work));
}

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

// The CPUs the process may use (its affinity mask, cgroup quota and Slurm
// allocation), read once: an optimiser asks thousands of times.
int Cores() {
  static const int cores = UsableCpus(ProcessCpuBounds());
  return cores;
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

// A short wait for the next batch before a worker sleeps, and for the last
// helpers before the caller sleeps: an analysis runs its parallel stages
// back to back, and a batch that comes within this time finds its helpers
// awake instead of paying a wake-up of each.
constexpr auto kSpin = std::chrono::microseconds(50);

inline void Pause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#else
  std::this_thread::yield();
#endif
}

// Spins until done() holds or kSpin has passed; tells whether it holds.
template <class Done>
bool SpinFor(const Done& done) {
  const auto until = std::chrono::steady_clock::now() + kSpin;
  for (;;) {
    for (int k = 0; k < 64; ++k) {
      if (done()) return true;
      Pause();
    }
    if (std::chrono::steady_clock::now() > until) return done();
  }
}

// Where one worker waits for the batches meant for it: the caller wakes
// only the workers a batch may use, each with a wake-up of its own (a
// worker woken for a batch it may not join would cost a switch for
// nothing, on every batch of an optimisation's thousands of analyses).
struct alignas(64) Slot {
  std::atomic<int> go{0};  // the generation of the last batch meant for this worker
};

struct Pool {
  std::mutex mutex;
  std::condition_variable done;
  Batch* batch = nullptr;  // the open batch, under the mutex
  int generation = 0;      // of the open or the last batch, under the mutex
  std::atomic<int> active{0};  // workers inside the batch now (changed under the mutex)

  // The workers come up as a binary tree: the first is started by the
  // caller, and worker k starts workers 2k+1 and 2k+2 before it waits for
  // work, so that a dozen are up after a few thread starts in a row while
  // the caller goes on: with its own share of the first batch, or with
  // reading the array file when StartThreads is called at program start.  A
  // worker that comes up while a batch is open joins it.  The tree is as
  // wide as the usable CPUs; a batch that asks for more helpers (a thread
  // limit above them) has the caller start the rest itself.
  std::mutex growMutex;
  bool planted = false;
  int treeSize = 0;                       // set once, before the first worker starts
  std::unique_ptr<Slot[]> treeSlots;      // likewise
  std::vector<std::jthread> tree;         // each set once, by the worker's parent
  std::vector<std::unique_ptr<Slot>> extraSlots;  // beyond the tree, set by the caller
  std::vector<std::jthread> extra;
  bool extraRefused = false;  // under growMutex

  // A worker that cannot be started leaves its slot without a waiter (a
  // batch never waits for a helper that has not joined it), and its
  // subtree is never planted.
  void Spawn(int index) {
    // The system refuses a thread with a system_error, or with bad_alloc
    // when even the thread's own record finds no memory (under a limit on
    // memory); either way the pool runs on what it has.
    auto refused = [&](const char* why) {
      int subtree = 0;
      for (int first = index, last = index; first < treeSize; first = 2 * first + 1, last = 2 * last + 2)
        subtree += std::min(last, treeSize - 1) - first + 1;
      NoteRefusal(subtree, why);
    };
    try {
      tree[index] = StartThread([this, index] { Work(index, &treeSlots[index]); });
    } catch (const std::system_error& e) {
      refused(e.what());
    } catch (const std::bad_alloc&) {
      refused("Cannot allocate memory");
    }
  }

  // The workers there are (or were meant to be) for a batch to wake.
  int Slots() {
    std::lock_guard lock(growMutex);
    return treeSize + static_cast<int>(extraSlots.size());
  }

  Slot& SlotOf(int index) { return index < treeSize ? treeSlots[index] : *extraSlots[index - treeSize]; }

  // Makes sure there are n workers (or that they are on their way).
  void Want(int n) {
    bool plantedNow = false;
    {
      std::lock_guard lock(growMutex);
      if (!planted && n > 0) {
        planted = plantedNow = true;
        treeSize = std::max(std::min(ThreadLimit(), Cores()) - 1, 1);
        treeSlots = std::make_unique<Slot[]>(treeSize);
        tree.resize(treeSize);
        Spawn(0);
      }
      while (!extraRefused && treeSize + static_cast<int>(extraSlots.size()) < n) {
        const int index = treeSize + static_cast<int>(extraSlots.size());
        auto slot = std::make_unique<Slot>();
        try {
          extra.push_back(StartThread([this, index, s = slot.get()] { Work(index, s); }));
        } catch (const std::exception& e) {
          // No more are asked for: the system has said no once (a
          // system_error, or bad_alloc under a limit on memory).
          NoteRefusal(n - index, dynamic_cast<const std::bad_alloc*>(&e) ? "Cannot allocate memory" : e.what());
          extraRefused = true;
          break;
        }
        extraSlots.push_back(std::move(slot));
      }
    }
    // A new thread often waits on the core of the one that started it
    // until that one sleeps: the caller lets it run now.
    if (plantedNow) std::this_thread::yield();
  }

  // A worker joins a batch only while it is open.  One that wakes after
  // the caller has closed it (on a loaded machine a woken thread may wait
  // long for a core) goes back to sleep: the caller never waits for a
  // helper that has not started, only for those still running an item.
  void Work(int index, Slot* slot) {
    platform::BlockSignalsOnWorkerThread();  // before the children, who inherit the mask
    for (int child : {2 * index + 1, 2 * index + 2})
      if (child < treeSize && index < treeSize) Spawn(child);
    insideBatch = true;
    int seen = 0;
    for (;;) {
      if (seen != 0) SpinFor([&] { return slot->go.load() != seen; });
      slot->go.wait(seen);
      seen = slot->go.load();
      Batch* b;
      {
        std::lock_guard lock(mutex);
        b = batch;
        if (b == nullptr || generation != seen) continue;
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
    Want(helpers);
    helpers = std::min(helpers, Slots());
    int g;
    {
      std::lock_guard lock(mutex);
      batch = &b;
      g = generation = generation == std::numeric_limits<int>::max() ? 1 : generation + 1;  // never 0
    }
    for (int k = 0; k < helpers; ++k) {
      Slot& s = SlotOf(k);
      s.go.store(g);
      s.go.notify_one();
    }
    Drain(b);
    // Every item is handed out; close the batch and wait for the helpers
    // still running one.
    {
      std::lock_guard lock(mutex);
      batch = nullptr;
      if (active.load() == 0) return;
    }
    if (SpinFor([&] { return active.load() == 0; })) return;
    std::unique_lock lock(mutex);
    done.wait(lock, [&] { return active.load() == 0; });
  }
};

// The pool lives until the process ends: stopping and joining its workers
// at exit would cost a wake-up of each, a good part of a short run.
Pool& ThePool() {
  static Pool& pool = *new Pool;
  return pool;
}

}  // namespace

void SetThreadLimit(int n) { limit = n > 0 ? n : 0; }

void SetThreadStarterForTests(ThreadStarter s) { starter.store(s); }

std::string ThreadShortfall() {
  const int n = notStarted.load();
  if (n == 0) return {};
  std::lock_guard lock(refusalMutex);
  return std::to_string(n) + (n == 1 ? " thread" : " threads") + " could not be started (" + refusal +
         "); the work runs on the threads that could";
}

// No more workers than usable CPUs are started ahead: a larger limit only has
// more of them started by the batches that can use them.
void StartThreads() {
  const int n = std::min(ThreadLimit(), Cores());
  if (n > 1) ThePool().Want(n - 1);
}

int ThreadLimit() { return limit > 0 ? limit : Cores(); }

std::vector<char> ParallelFor(int count, const std::function<void(int)>& body, int grain, int threads) {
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
  const int helpers =
      std::min(threads > 0 ? threads : ThreadLimit(), (count + std::max(grain, 1) - 1) / std::max(grain, 1)) - 1;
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

void ParallelForAll(int count, const std::function<void(int)>& body, int grain, int threads,
                    const std::function<void(int)>& again) {
  const std::vector<char> clean = ParallelFor(count, body, grain, threads);
  for (int i = 0; i < count; ++i)
    if (!clean[static_cast<std::size_t>(i)]) (again ? again : body)(i);
}

}  // namespace platform
