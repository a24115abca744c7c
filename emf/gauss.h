// The 32-point Gauss-Legendre rule of the impedance model, read from
// GAUSS32.DAT by each routine that integrates: into a table on the
// working-array pool (GaussTable) or as plain numbers (ReadGaussNodes).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/numeric.h"

#include "platform/memory_pool.h"

namespace emf {

// The positive half of a symmetric n-point rule on [-1, 1]: node x_i and the
// weight of +x_i and -x_i (index 0 is the first pair of the file).  The
// arrays come from the working-array pool, so holding a table shows on the
// free-memory line.
struct GaussTable {
  // Allocates the m = n \ 2 pairs; reads GAUSS<n>.DAT into them if `read`.
  explicit GaussTable(int n, bool read = true);
  std::int16_t pointCount;
  std::int16_t count;
  platform::PoolArray<double> abscissa;
  platform::PoolArray<double> weight;
};

// "GAUSS" + n + ".DAT".
std::string GaussFileName(int n);

// The pairs of GAUSS<n>.DAT as plain numbers, outside the working-array pool.
struct GaussNodes {
  int count = 0;  // m = n \ 2
  std::vector<double> abscissa, weight;
  bool operator==(const GaussNodes&) const = default;
};

// Read GAUSS<n>.DAT: the file is read whole on every call (so a file that
// has gone or been damaged faults at this call, FileNotFound or PastEnd),
// and its numbers are parsed again only when its bytes differ from those of
// the last parse on this thread.  The reference stays valid until the next
// call on the same thread.
const GaussNodes& ReadGaussNodes(int n);

// Fill an allocated table from its file (a missing file or one with too few
// numbers ends the program with the file fault); returns the numbers read.
const GaussNodes& LoadGaussTable(GaussTable& table);

}  // namespace emf
