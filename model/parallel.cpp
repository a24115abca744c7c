#include "model/parallel.h"

#include <thread>

namespace model {

namespace {
int limit = 0;
}

void SetThreadLimit(int n) { limit = n > 0 ? n : 0; }

int ThreadLimit() {
  if (limit > 0) return limit;
  const unsigned cores = std::thread::hardware_concurrency();
  return cores > 0 ? static_cast<int>(cores) : 1;
}

}  // namespace model
