// The moment model gives the same bits on one thread and on many: the
// matrix fill, both solvers and the gains.
#include <gtest/gtest.h>

#include <cstring>

#include "moment/kernel.h"
#include "moment/model.h"
#include "platform/parallel.h"

namespace {

namespace mm = moment;

struct ThreadLimit {
  explicit ThreadLimit(int n) { platform::SetThreadLimit(n); }
  ~ThreadLimit() { platform::SetThreadLimit(0); }
};

struct Outcome {
  mm::Result r;
  std::vector<double> gains;
};

Outcome RunOn(const mm::Array& a, int threads) {
  ThreadLimit limit(threads);
  Outcome run;
  run.r = mm::Analyse(a, {});
  std::vector<std::pair<double, double>> dirs;
  for (int t = 0; t <= 180; t += 3)
    for (int p = 0; p < 360; p += 5) dirs.push_back({t * mm::kPi / 180, p * mm::kPi / 180});
  run.gains = mm::Gains(a, run.r, dirs);
  return run;
}

bool SameBits(const Outcome& x, const Outcome& y) {
  return x.r.basisCurrent.size() == y.r.basisCurrent.size() && x.gains.size() == y.gains.size() &&
         std::memcmp(x.r.basisCurrent.data(), y.r.basisCurrent.data(), x.r.basisCurrent.size() * sizeof(mm::Complex)) == 0 &&
         std::memcmp(x.gains.data(), y.gains.data(), x.gains.size() * sizeof(double)) == 0 &&
         std::memcmp(&x.r.zin, &y.r.zin, sizeof x.r.zin) == 0;
}

TEST(MomentThreads, OneThreadAndManyGiveTheSameBits) {
  const double wl = mm::kSpeedOfLight / 50;
  for (int n : {3, 70}) {  // the direct and the iterative solver
    mm::Array a;
    a.array.frequencyMHz = 50;
    for (int m = 0; m < n; ++m) {
      a.array.elements.push_back(base::StraightElement(m * 0.2 * wl, (m == 0 ? 0.5 : m == 1 ? 0.47 : 0.43) * wl, 2));
    }
    a.array.ground = base::ReflectionGround{0.005, 13};
    a.array.heightM = 1.2 * wl;
    const Outcome one = RunOn(a, 1), many = RunOn(a, 15), some = RunOn(a, 4);
    EXPECT_TRUE(SameBits(one, many)) << n << " elements";
    EXPECT_TRUE(SameBits(one, some)) << n << " elements";
  }
}

}  // namespace

namespace {

TEST(MomentThreads, AnalysesInsideABatchMatchSerialOnes) {
  // A sweep runs one analysis per frequency on the analysis threads; each
  // analysis's own parallel stages then run on its thread.
  const double wl = mm::kSpeedOfLight / 146;
  mm::Array a;
  a.array.frequencyMHz = 146;
  for (int m = 0; m < 6; ++m) {
    a.array.elements.push_back(base::StraightElement(m * 0.2 * wl, (m == 0 ? 0.5 : m == 1 ? 0.47 : 0.43) * wl, 1));
  }
  constexpr int kPoints = 24;
  std::vector<mm::Result> inBatch(kPoints), serial(kPoints);
  auto at = [&](int i) {
    mm::Array ai = a;
    ai.array.frequencyMHz = 140 + 0.5 * i;
    return mm::Analyse(ai, {});
  };
  ThreadLimit limit(8);
  const std::vector<char> clean = platform::ParallelFor(kPoints, [&](int i) { inBatch[i] = at(i); });
  for (int i = 0; i < kPoints; ++i) {
    EXPECT_TRUE(clean[i]);
    serial[i] = at(i);
    EXPECT_EQ(std::memcmp(&inBatch[i].zin, &serial[i].zin, sizeof serial[i].zin), 0) << i;
  }
}

}  // namespace
