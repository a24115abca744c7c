#include "base/run_constants.h"

#include <cmath>

#include "base/numeric.h"

namespace base {

using base::ext;
using base::store;

namespace {

RunConstants Compute() {
  RunConstants c;
  c.quarterPi = store(base::Atan(1.0L));
  c.halfPi = store(ext(c.quarterPi) * 2);
  c.pi = store(ext(c.quarterPi) * 4);
  c.twoPi = store(ext(c.quarterPi) * 8);
  c.radPerDeg = store(ext(c.quarterPi) / 45);
  c.degPerRad = store(45 / ext(c.quarterPi));
  c.freeSpaceImpedance = store(ext(c.pi) * 120);
  c.pauseSeconds = 1.5f;
  return c;
}

RunConstants g_constants = Compute();

}  // namespace

const RunConstants& Constants() { return g_constants; }

void ComputeRunConstants() { g_constants = Compute(); }

}  // namespace base
