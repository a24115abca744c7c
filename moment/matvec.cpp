// The block products of the iterative solution: chunks of kChunkRows rows,
// each summed over the columns in order into sums of its own (they stay in
// the first-level cache while the columns stream past), then added to y.
#include "moment/matvec.h"
#include "moment/vector_unit.h"

#include <algorithm>
#include <vector>

#include "platform/parallel.h"

#if defined(__x86_64__)
#include <immintrin.h>
#define ARR_MATVEC_AVX2 1
#endif

namespace moment {

namespace {

constexpr int kChunkRows = 64;
// Complex multiply-adds worth sharing out (some 30 microseconds).
constexpr long kParallelProduct = 1L << 16;

using Complex = std::complex<double>;

// Rows [0, rows) of the chunk at a (rows <= kChunkRows), plain sums.
void ChunkPlain(const Complex* a, long stride, int rows, int cols, const Complex* x, Complex* y, bool subtract) {
  Complex sum[kChunkRows] = {};
  for (int j = 0; j < cols; ++j) {
    const Complex* c = a + stride * j;
    const Complex xj = x[j];
    for (int i = 0; i < rows; ++i) sum[i] += c[i] * xj;
  }
  for (int i = 0; i < rows; ++i) y[i] = subtract ? y[i] - sum[i] : y[i] + sum[i];
}

#if ARR_MATVEC_AVX2
// The same with a lane pair of two complex entries: p = sum a Re x and
// q = sum a Im x, then a x = (p_re - q_im, p_im + q_re), the add-subtract of
// p and q with its halves swapped.  An odd last row goes through a lane pair
// padded with zero, so every row is summed the same way.
__attribute__((target("avx2,fma"))) void ChunkAvx2(const Complex* a, long stride, int rows, int cols, const Complex* x,
                                                   Complex* y, bool subtract) {
  constexpr int kPairs = kChunkRows / 2;
  const int pairs = rows / 2, odd = rows % 2;
  __m256d p[kPairs], q[kPairs];
  for (int i = 0; i < pairs + odd; ++i) p[i] = q[i] = _mm256_setzero_pd();
  const double* base = reinterpret_cast<const double*>(a);
  const double* xs = reinterpret_cast<const double*>(x);
  int j = 0;
  // Four columns at a time (each row's sum still in column order).
  for (; j + 4 <= cols; j += 4) {
    const double* c0 = base + 2 * stride * j;
    const double *c1 = c0 + 2 * stride, *c2 = c1 + 2 * stride, *c3 = c2 + 2 * stride;
    const __m256d xr0 = _mm256_broadcast_sd(xs + 2 * j), xi0 = _mm256_broadcast_sd(xs + 2 * j + 1);
    const __m256d xr1 = _mm256_broadcast_sd(xs + 2 * j + 2), xi1 = _mm256_broadcast_sd(xs + 2 * j + 3);
    const __m256d xr2 = _mm256_broadcast_sd(xs + 2 * j + 4), xi2 = _mm256_broadcast_sd(xs + 2 * j + 5);
    const __m256d xr3 = _mm256_broadcast_sd(xs + 2 * j + 6), xi3 = _mm256_broadcast_sd(xs + 2 * j + 7);
    for (int i = 0; i < pairs; ++i) {
      const __m256d v0 = _mm256_loadu_pd(c0 + 4 * i), v1 = _mm256_loadu_pd(c1 + 4 * i);
      const __m256d v2 = _mm256_loadu_pd(c2 + 4 * i), v3 = _mm256_loadu_pd(c3 + 4 * i);
      p[i] = _mm256_fmadd_pd(v3, xr3, _mm256_fmadd_pd(v2, xr2, _mm256_fmadd_pd(v1, xr1, _mm256_fmadd_pd(v0, xr0, p[i]))));
      q[i] = _mm256_fmadd_pd(v3, xi3, _mm256_fmadd_pd(v2, xi2, _mm256_fmadd_pd(v1, xi1, _mm256_fmadd_pd(v0, xi0, q[i]))));
    }
    if (odd) {
      const int r = 4 * pairs;
      const __m256d v0 = _mm256_set_pd(0, 0, c0[r + 1], c0[r]), v1 = _mm256_set_pd(0, 0, c1[r + 1], c1[r]);
      const __m256d v2 = _mm256_set_pd(0, 0, c2[r + 1], c2[r]), v3 = _mm256_set_pd(0, 0, c3[r + 1], c3[r]);
      p[pairs] = _mm256_fmadd_pd(v3, xr3, _mm256_fmadd_pd(v2, xr2, _mm256_fmadd_pd(v1, xr1, _mm256_fmadd_pd(v0, xr0, p[pairs]))));
      q[pairs] = _mm256_fmadd_pd(v3, xi3, _mm256_fmadd_pd(v2, xi2, _mm256_fmadd_pd(v1, xi1, _mm256_fmadd_pd(v0, xi0, q[pairs]))));
    }
  }
  for (; j < cols; ++j) {
    const double* c = base + 2 * stride * j;
    const __m256d xr = _mm256_broadcast_sd(xs + 2 * j), xi = _mm256_broadcast_sd(xs + 2 * j + 1);
    for (int i = 0; i < pairs; ++i) {
      const __m256d v = _mm256_loadu_pd(c + 4 * i);
      p[i] = _mm256_fmadd_pd(v, xr, p[i]);
      q[i] = _mm256_fmadd_pd(v, xi, q[i]);
    }
    if (odd) {
      const __m256d v = _mm256_set_pd(0, 0, c[4 * pairs + 1], c[4 * pairs]);
      p[pairs] = _mm256_fmadd_pd(v, xr, p[pairs]);
      q[pairs] = _mm256_fmadd_pd(v, xi, q[pairs]);
    }
  }
  double* ys = reinterpret_cast<double*>(y);
  for (int i = 0; i < pairs + odd; ++i) {
    const __m256d r = _mm256_addsub_pd(p[i], _mm256_permute_pd(q[i], 0x5));
    alignas(32) double out[4];
    _mm256_store_pd(out, r);
    const int n = i < pairs ? 4 : 2;
    for (int t = 0; t < n; ++t) ys[4 * i + t] = subtract ? ys[4 * i + t] - out[t] : ys[4 * i + t] + out[t];
  }
}
#endif

void Chunk(const Complex* a, long stride, int rows, int cols, const Complex* x, Complex* y, bool subtract) {
#if ARR_MATVEC_AVX2
  if (HasAvx2Fma()) return ChunkAvx2(a, stride, rows, cols, x, y, subtract);
#endif
  ChunkPlain(a, stride, rows, cols, x, y, subtract);
}

}  // namespace

void MultiplyAdd(const BlockProduct& p, bool parallel) { MultiplyAdd(std::span<const BlockProduct>(&p, 1), parallel); }

void MultiplyAdd(std::span<const BlockProduct> products, bool parallel) {
  long work = 0;
  int chunks = 0;
  for (const BlockProduct& b : products)
    if (b.rows > 0 && b.cols > 0) {
      work += static_cast<long>(b.rows) * b.cols;
      chunks += (b.rows + kChunkRows - 1) / kChunkRows;
    }
  auto chunk = [](const BlockProduct& b, int first) {
    Chunk(b.a + first, b.stride, std::min(kChunkRows, b.rows - first), b.cols, b.x, b.y + first, b.subtract);
  };
  if (!(parallel && work >= kParallelProduct && chunks > 1)) {
    for (const BlockProduct& b : products)
      if (b.cols > 0)
        for (int first = 0; first < b.rows; first += kChunkRows) chunk(b, first);
    return;
  }
  // The chunks of every product, shared out together.
  struct Item {
    const BlockProduct* product;
    int first;
  };
  std::vector<Item> items;
  items.reserve(static_cast<std::size_t>(chunks));
  for (const BlockProduct& b : products)
    if (b.cols > 0)
      for (int first = 0; first < b.rows; first += kChunkRows) items.push_back({&b, first});
  platform::ParallelForAll(static_cast<int>(items.size()), [&](int i) { chunk(*items[i].product, items[i].first); });
}

}  // namespace moment
