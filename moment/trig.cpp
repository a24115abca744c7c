// The vector sines and cosines: libmvec's AVX2 variants (four arguments a
// call) behind a run-time check of the processor, the scalar functions as
// the fallback.  The tail of an array shorter than four goes through the
// vector variant as well, padded, so that an argument's value never depends
// on its position in the array.
#include "moment/trig.h"
#include "moment/vector_unit.h"

#include <cmath>

#if defined(__x86_64__) && defined(ARR_HAVE_MVEC)
#include <immintrin.h>
#define ARR_MOMENT_MVEC 1
extern "C" __attribute__((target("avx2"))) __m256d _ZGVdN4v_sin(__m256d);
extern "C" __attribute__((target("avx2"))) __m256d _ZGVdN4v_cos(__m256d);
#endif

namespace moment {

namespace {

#if ARR_MOMENT_MVEC
__attribute__((target("avx2"))) void SinCosAvx2(const double* x, int n, double* s, double* c) {
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m256d v = _mm256_loadu_pd(x + i);
    _mm256_storeu_pd(s + i, _ZGVdN4v_sin(v));
    _mm256_storeu_pd(c + i, _ZGVdN4v_cos(v));
  }
  if (i < n) {
    alignas(32) double in[4] = {0, 0, 0, 0}, so[4], co[4];
    for (int j = i; j < n; ++j) in[j - i] = x[j];
    const __m256d v = _mm256_load_pd(in);
    _mm256_store_pd(so, _ZGVdN4v_sin(v));
    _mm256_store_pd(co, _ZGVdN4v_cos(v));
    for (int j = i; j < n; ++j) s[j] = so[j - i], c[j] = co[j - i];
  }
}

__attribute__((target("avx2"))) void SinAvx2(const double* x, int n, double* s) {
  int i = 0;
  for (; i + 4 <= n; i += 4) _mm256_storeu_pd(s + i, _ZGVdN4v_sin(_mm256_loadu_pd(x + i)));
  if (i < n) {
    alignas(32) double in[4] = {0, 0, 0, 0}, so[4];
    for (int j = i; j < n; ++j) in[j - i] = x[j];
    _mm256_store_pd(so, _ZGVdN4v_sin(_mm256_load_pd(in)));
    for (int j = i; j < n; ++j) s[j] = so[j - i];
  }
}

__attribute__((target("avx2"))) void GreenAvx2(double k, const double* r2, int n, double* g) {
  const __m256d kv = _mm256_set1_pd(k), minus = _mm256_set1_pd(-0.0);
  alignas(32) double in[4] = {1, 1, 1, 1};
  for (int i = 0; i < n; i += 4) {
    __m256d v;
    if (i + 4 <= n) {
      v = _mm256_loadu_pd(r2 + i);
    } else {
      for (int j = i; j < n; ++j) in[j - i] = r2[j];
      v = _mm256_load_pd(in);
    }
    const __m256d r = _mm256_sqrt_pd(v);
    const __m256d kr = _mm256_mul_pd(kv, r);
    const __m256d inv = _mm256_div_pd(_mm256_set1_pd(1.0), r);
    const __m256d re = _mm256_mul_pd(_ZGVdN4v_cos(kr), inv);
    const __m256d im = _mm256_mul_pd(_mm256_xor_pd(_ZGVdN4v_sin(kr), minus), inv);
    // Interleave (re0 im0 re1 im1 | re2 im2 re3 im3).
    const __m256d lo = _mm256_unpacklo_pd(re, im), hi = _mm256_unpackhi_pd(re, im);
    const __m256d first = _mm256_permute2f128_pd(lo, hi, 0x20), second = _mm256_permute2f128_pd(lo, hi, 0x31);
    if (i + 4 <= n) {
      _mm256_storeu_pd(g + 2 * i, first);
      _mm256_storeu_pd(g + 2 * i + 4, second);
    } else {
      alignas(32) double out[8];
      _mm256_store_pd(out, first);
      _mm256_store_pd(out + 4, second);
      for (int j = 0; j < 2 * (n - i); ++j) g[2 * i + j] = out[j];
    }
  }
}
#endif

}  // namespace

void GreenTable(double k, const double* r2, int n, double* g) {
#if ARR_MOMENT_MVEC
  if (HasAvx2Fma()) return GreenAvx2(k, r2, n, g);
#endif
  for (int i = 0; i < n; ++i) {
    const double r = std::sqrt(r2[i]), kr = k * r, inv = 1 / r;
    g[2 * i] = std::cos(kr) * inv;
    g[2 * i + 1] = -std::sin(kr) * inv;
  }
}

void SinCos(const double* x, int n, double* s, double* c) {
#if ARR_MOMENT_MVEC
  if (HasAvx2Fma()) return SinCosAvx2(x, n, s, c);
#endif
  for (int i = 0; i < n; ++i) s[i] = std::sin(x[i]), c[i] = std::cos(x[i]);
}

void Sin(const double* x, int n, double* s) {
#if ARR_MOMENT_MVEC
  if (HasAvx2Fma()) return SinAvx2(x, n, s);
#endif
  for (int i = 0; i < n; ++i) s[i] = std::sin(x[i]);
}

}  // namespace moment
