// The analysis threads: every item runs once, an item that faults or
// raises a trapping floating-point exception is reported (never lost, never
// a trap in a worker), and the assembly shows the same screen, takes the
// same working memory and reports the same fault on any number of threads.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cfenv>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <thread>
#include <vector>

#include <pthread.h>

#include "session/screen_progress.h"
#include "base/array_spec.h"
#include "base/numeric.h"
#include "base/run_constants.h"
#include "emf/assembly.h"
#include "emf/gauss.h"
#include "platform/parallel.h"
#include "base/fault.h"
#include "platform/fp_traps.h"
#include "test_support.h"

namespace {

using base::ext;
using base::store;

class Threads : public ::testing::Test {
 protected:
  void TearDown() override { platform::SetThreadLimit(0); }
};

TEST_F(Threads, EveryItemRunsOnceOnAnyCount) {
  for (int threads : {1, 3, 16}) {
    platform::SetThreadLimit(threads);
    for (int count : {0, 1, 5, 1000}) {
      std::vector<std::atomic<int>> runs(count);
      const std::vector<char> clean = platform::ParallelFor(count, [&](int i) { ++runs[i]; });
      ASSERT_EQ(clean.size(), std::size_t(count));
      for (int i = 0; i < count; ++i) {
        EXPECT_EQ(runs[i], 1) << threads << " threads, item " << i;
        EXPECT_TRUE(clean[i]);
      }
    }
  }
}

// Threads the system will not start (a process or memory limit) leave the
// work to those that did, down to the calling thread alone, and the pool
// says what it could not start.
std::atomic<int> startsLeft{0};
bool StartWhileAllowed() { return startsLeft.fetch_sub(1) > 0; }

TEST_F(Threads, RefusedThreadsLeaveTheWorkToTheOthers) {
  platform::SetThreadLimit(6);
  startsLeft = 2;
  platform::SetThreadStarterForTests(StartWhileAllowed);
  for (int threads : {6, 300}) {
    std::vector<std::atomic<int>> runs(2000);
    const std::vector<char> clean = platform::ParallelFor(2000, [&](int i) { ++runs[i]; }, 1, threads);
    for (int i = 0; i < 2000; ++i) {
      ASSERT_EQ(runs[i], 1) << threads << " threads, item " << i;
      ASSERT_TRUE(clean[i]);
    }
  }
  platform::SetThreadStarterForTests(nullptr);
  EXPECT_NE(platform::ThreadShortfall().find("could not be started (Resource temporarily unavailable)"), std::string::npos)
      << platform::ThreadShortfall();
}

// With the traps on in the caller, an item's division by zero, overflow or
// invalid operation marks the item and traps nowhere; the caller gets its
// traps back.
TEST_F(Threads, FaultsAndTrappingExceptionsMarkTheirItemOnly) {
  platform::SetThreadLimit(4);
  platform::EnableFpTraps();
  volatile double zero = 0, big = 1e308;
  const std::vector<char> clean = platform::ParallelFor(40, [&](int i) {
    volatile double r = 0;
    if (i == 5) r = 1 / zero;
    if (i == 17) r = big * 10;
    if (i == 23) r = std::sqrt(-1 - zero);
    if (i == 31) base::RaiseFault(base::Fault::PastEnd, "GAUSS32.DAT");
    (void)r;
  });
  const int trapsAfter = fegetexcept();
  platform::DisableFpTraps();
  EXPECT_EQ(trapsAfter, platform::kFpTraps);
  for (int i = 0; i < 40; ++i) EXPECT_EQ(bool(clean[i]), i != 5 && i != 17 && i != 23 && i != 31) << i;
}

// ParallelForAll runs the items that did not run clean once more, in item
// order, on the calling thread (by the given rerun where there is one), so
// that every item has run clean when it returns.
TEST_F(Threads, UncleanItemsRunAgainInOrderOnTheCaller) {
  platform::SetThreadLimit(4);
  const std::thread::id caller = std::this_thread::get_id();
  for (bool withAgain : {false, true}) {
    std::vector<std::atomic<int>> runs(40);
    std::vector<int> again;  // the items run again, in their order
    bool againOnCaller = true;
    auto body = [&](int i) {
      const bool second = ++runs[i] > 1;
      if (second) {
        again.push_back(i);
        againOnCaller &= std::this_thread::get_id() == caller;
      }
      if (!second && (i == 3 || i == 17 || i == 30)) base::RaiseFault(base::Fault::PastEnd, "GAUSS32.DAT");
    };
    std::vector<int> reruns;
    if (withAgain)
      platform::ParallelForAll(40, body, 1, 0, [&](int i) { reruns.push_back(i); });
    else
      platform::ParallelForAll(40, body);
    EXPECT_EQ(withAgain ? reruns : again, (std::vector<int>{3, 17, 30}));
    EXPECT_TRUE(againOnCaller);
    if (withAgain) {
      EXPECT_TRUE(again.empty());
    }
    for (int i = 0; i < 40; ++i) EXPECT_EQ(runs[i], withAgain || (i != 3 && i != 17 && i != 30) ? 1 : 2) << i;
  }
  // A fault of the item run again is the caller's.
  auto faulty = [](int i) {
    if (i == 5) base::RaiseFault(base::Fault::PastEnd, "GAUSS32.DAT");
  };
  EXPECT_THROW(platform::ParallelForAll(8, faulty), base::ProgramFault);
}

// Asynchronous signals reach the main thread, whose handlers restore the
// terminal: the workers block them.
TEST_F(Threads, WorkersLeaveTheSignalsToTheMainThread) {
  platform::SetThreadLimit(4);
  const std::thread::id caller = std::this_thread::get_id();
  std::atomic<int> onWorkers{0}, unblocked{0};
  platform::ParallelFor(400, [&](int) {
    if (std::this_thread::get_id() == caller) {
      // Leave items to the workers: wait until one of them has taken one.
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
      while (onWorkers == 0 && std::chrono::steady_clock::now() < until) std::this_thread::yield();
      return;
    }
    ++onWorkers;
    sigset_t now;
    pthread_sigmask(SIG_BLOCK, nullptr, &now);
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGTSTP, SIGWINCH, SIGUSR1})
      if (!sigismember(&now, sig)) ++unblocked;
    std::this_thread::yield();
  });
  EXPECT_GT(onWorkers, 0);
  EXPECT_EQ(unblocked, 0);
}

// Workers started ahead of the first batch (as the analysing modes do at
// program start) serve the batches like those started by one, their
// signals blocked, and a thread limit above them has the rest started too.
TEST_F(Threads, ThreadsStartedAheadServeEveryBatch) {
  for (int threads : {6, 40}) {
    platform::SetThreadLimit(threads);
    platform::StartThreads();
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<int> onWorkers{0}, unblocked{0};
    std::vector<std::atomic<int>> runs(2000);
    const std::vector<char> clean = platform::ParallelFor(2000, [&](int i) {
      ++runs[i];
      if (std::this_thread::get_id() == caller) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (onWorkers == 0 && std::chrono::steady_clock::now() < until) std::this_thread::yield();
        return;
      }
      ++onWorkers;
      sigset_t now;
      pthread_sigmask(SIG_BLOCK, nullptr, &now);
      if (!sigismember(&now, SIGINT) || !sigismember(&now, SIGTERM)) ++unblocked;
    });
    EXPECT_GT(onWorkers, 0) << threads;
    EXPECT_EQ(unblocked, 0) << threads;
    for (int i = 0; i < 2000; ++i) ASSERT_TRUE(runs[i] == 1 && clean[i]) << threads << " threads, item " << i;
  }
}

// A platform that runs a step at the n-th pause of the assembly (the pause
// after a stage heading).
class PausingPlatform : public platform::VirtualPlatform {
 public:
  int pauses = 0;
  int at = -1;
  std::function<void()> step;
  void WaitTicks(long ticks) override {
    VirtualPlatform::WaitTicks(ticks);
    if (++pauses == at && step) step();
  }
};

base::ArraySpec FourElements() {
  base::ArraySpec s;
  s.frequencyMHz = 28.5;
  s.conductivity = 0.005;
  s.dielectricConstant = 13;
  s.height = 12;
  s.elementCount = 4;
  s.position = {0, 1.9, 4.1, 6.6};
  s.length = {5.4, 5.1, 4.9, 4.85};
  s.diameterCm = {2.5, 2.5, 2, 2};
  s.wavelength = store(ext(base::c32(299.8f)) / s.frequencyMHz);
  return s;
}

struct RunRecord {
  std::string fault;
  std::string screen;
  std::size_t freeBytes = 0;
  std::size_t events = 0;
  std::vector<double> z;
};

// The assembly on `threads` threads with `step` run at pause `at`.
RunRecord Assemble(int threads, int at, const std::function<void()>& step) {
  testing_support::ScopedWorkDir dir;
  PausingPlatform vp;
  platform::SetCurrent(&vp);
  base::ComputeRunConstants();
  platform::SetThreadLimit(threads);
  vp.at = at;
  vp.step = step;
  RunRecord r;
  const base::ArraySpec spec = FourElements();
  emf::ZMatrix z = emf::NewZMatrix(4);
  std::vector<emf::Complex> c(4);
  try {
    session::ScreenProgress screen;
    emf::AssembleImpedanceMatrix(spec, z, c, screen);
  } catch (const base::ProgramFault& f) {
    r.fault = f.Message();
  }
  r.screen = vp.ScreenText();
  r.freeBytes = vp.FreeBytes();
  r.events = vp.events.size();
  r.z = z.re;
  r.z.insert(r.z.end(), z.im.begin(), z.im.end());
  platform::SetCurrent(nullptr);
  return r;
}

void ExpectSameRun(const RunRecord& a, const RunRecord& b) {
  EXPECT_EQ(a.fault, b.fault);
  EXPECT_EQ(a.screen, b.screen);
  EXPECT_EQ(a.freeBytes, b.freeBytes);
  EXPECT_EQ(a.events, b.events);
  EXPECT_EQ(a.z, b.z);
}

TEST_F(Threads, AssemblyShowsTheSameOnAnyCount) {
  const RunRecord one = Assemble(1, -1, {});
  EXPECT_EQ(one.fault, "");
  ExpectSameRun(one, Assemble(8, -1, {}));
}

// GAUSS32.DAT removed or cut short while the assembly runs: the stage that
// reads it next ends with the file fault at its first MUTUAL call, after
// its heading and before the next one, on one thread as on many.
TEST_F(Threads, TableRemovedOrDamagedMidRunFaultsAtItsNextRead) {
  struct Case {
    int pause;  // 2: real mutual impedances, 3: virtual self, 4: virtual mutual
    bool remove;
    const char* fault;
    const char* shown;    // the heading of the stage that faults
    const char* notShown;  // the next one
  };
  for (const Case& k : {Case{2, true, "Error: File not found: GAUSS32.DAT", "Real Mutual", "Virtual Self"},
                        Case{3, false, "Error: Input past end of file: GAUSS32.DAT", "Virtual Self", "Virtual Mutual"},
                        Case{4, true, "Error: File not found: GAUSS32.DAT", "Virtual Mutual", "Reflection"}}) {
    auto damage = [&k] {
      if (k.remove)
        std::remove("GAUSS32.DAT");
      else
        testing_support::ScopedWorkDir::Write("GAUSS32.DAT", "0.5, 0.5, 0.25\r\n");
    };
    const RunRecord one = Assemble(1, k.pause, damage);
    EXPECT_EQ(one.fault, k.fault);
    EXPECT_NE(one.screen.find(k.shown), std::string::npos) << one.screen;
    EXPECT_EQ(one.screen.find(k.notShown), std::string::npos) << one.screen;
    ExpectSameRun(one, Assemble(8, k.pause, damage));
  }
}

// A table changed in place (the same size, other digits) is parsed again.
TEST(QuadratureCache, ChangedBytesAreParsedAgain) {
  testing_support::ScopedWorkDir dir;
  const std::string original = testing_support::ScopedWorkDir::Read("GAUSS32.DAT");
  const emf::GaussNodes first = emf::ReadGaussNodes(32);
  EXPECT_EQ(emf::ReadGaussNodes(32), first);
  std::string changed = original;
  const std::size_t digit = changed.find_first_of("123456789", changed.find('.'));
  changed[digit] = changed[digit] == '9' ? '8' : char(changed[digit] + 1);
  testing_support::ScopedWorkDir::Write("GAUSS32.DAT", changed);
  const emf::GaussNodes second = emf::ReadGaussNodes(32);
  EXPECT_FALSE(second == first);
  testing_support::ScopedWorkDir::Write("GAUSS32.DAT", original);
  EXPECT_EQ(emf::ReadGaussNodes(32), first);
}

}  // namespace
