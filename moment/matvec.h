// Products of a block of the moment model's matrix with a vector, the
// steps of its iterative solution (solve.cpp): y = y + s A x for a
// column-major block A (rows x cols, columns `stride` apart), s = +1 or -1.
//
// Where the processor has AVX2 and FMA, two complex entries a lane pair,
// the sums of the real and the imaginary part of x kept apart and joined
// once per row (a x = a Re x + i a Im x); elsewhere plain complex sums.
// Every row's sum runs over the columns in order, in rows of fixed chunks
// from the first row of the block, so a row's value does not depend on
// how the chunks are shared out among threads.  With `parallel`, large
// products share their chunks among the analysis threads.
#pragma once

#include <complex>
#include <span>

namespace moment {

struct BlockProduct {
  const std::complex<double>* a;  // the block's first entry
  long stride;                    // between its columns
  int rows, cols;
  const std::complex<double>* x;  // cols entries
  std::complex<double>* y;        // rows entries, updated
  bool subtract;
};

void MultiplyAdd(const BlockProduct& p, bool parallel);

// Several products whose y do not overlap, their chunks shared out
// together.
void MultiplyAdd(std::span<const BlockProduct> products, bool parallel);

}  // namespace moment
