// The Fresnel coefficients in vector registers.  With ec = er - j ei and
// s^2 = 1 - cos^2 t, the root sqrt(ec - s^2) = p + j q by the half-angle
// formulas (Press et al., "Numerical Recipes", 3rd ed., 5.5; the real part
// er - s^2 is not negative for er >= 1), then
//   R_h = (cos t - p - j q) / (cos t + p + j q),
//   R_v = (ec cos t - p - j q) / (ec cos t + p + j q),
// each quotient (a + j b) / (c + j d) = ((a c + b d) + j (b c - a d)) / (c^2 + d^2).
#include "model/moment_reflection_table.h"

#include <cmath>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define ARR_REFLECTION_AVX2 1
#endif

namespace model::moment {

namespace {

#if ARR_REFLECTION_AVX2
bool HasAvx2() {
  static const bool avx2 = __builtin_cpu_supports("avx2");
  return avx2;
}

// Lanes whose angle or root the formulas above do not cover come back in
// the mask `left` (bit i for lane i).
__attribute__((target("avx2"))) int ReflectFour(const GroundModel& g, const double* cosTheta, ImageFactors* out) {
  const double er = g.permittivity.real(), ei = g.permittivity.imag();
  const __m256d c = _mm256_loadu_pd(cosTheta);
  const __m256d one = _mm256_set1_pd(1.0), halfv = _mm256_set1_pd(0.5), zero = _mm256_setzero_pd();
  const __m256d x = _mm256_sub_pd(_mm256_set1_pd(er), _mm256_sub_pd(one, _mm256_mul_pd(c, c)));
  const __m256d y = _mm256_set1_pd(ei);
  const __m256d m2 = _mm256_add_pd(_mm256_mul_pd(x, x), _mm256_mul_pd(y, y));
  const __m256d m = _mm256_sqrt_pd(m2);
  const __m256d ok = _mm256_and_pd(
      _mm256_and_pd(_mm256_cmp_pd(c, zero, _CMP_GT_OQ), _mm256_cmp_pd(x, zero, _CMP_GE_OQ)),
      _mm256_and_pd(_mm256_cmp_pd(m2, _mm256_set1_pd(1e300), _CMP_LE_OQ), _mm256_cmp_pd(m, zero, _CMP_GT_OQ)));
  const int left = ~_mm256_movemask_pd(ok) & 15;
  if (left == 15) return left;
  // Lanes left out compute on 1 (harmless) and are replaced by the caller.
  const __m256d xs = _mm256_blendv_pd(one, x, ok), ms = _mm256_blendv_pd(one, m, ok);
  const __m256d cs = _mm256_blendv_pd(one, c, ok);
  const __m256d t = _mm256_sqrt_pd(_mm256_mul_pd(_mm256_add_pd(ms, xs), halfv));
  const __m256d p = t, q = _mm256_div_pd(y, _mm256_add_pd(t, t));
  // R_h.
  const __m256d hc = _mm256_add_pd(cs, p), hn = _mm256_sub_pd(cs, p);
  const __m256d hden = _mm256_add_pd(_mm256_mul_pd(hc, hc), _mm256_mul_pd(q, q));
  // (hn - j q) / (hc + j q): real (hn hc - q q), imaginary (-q hc - hn q).
  const __m256d hre = _mm256_div_pd(_mm256_sub_pd(_mm256_mul_pd(hn, hc), _mm256_mul_pd(q, q)), hden);
  const __m256d him = _mm256_div_pd(_mm256_sub_pd(zero, _mm256_add_pd(_mm256_mul_pd(q, hc), _mm256_mul_pd(hn, q))), hden);
  // R_v, with ec cos t = er c + j ei c.
  const __m256d ar = _mm256_mul_pd(_mm256_set1_pd(er), cs), ai = _mm256_mul_pd(y, cs);
  const __m256d vnr = _mm256_sub_pd(ar, p), vni = _mm256_sub_pd(ai, q);
  const __m256d vdr = _mm256_add_pd(ar, p), vdi = _mm256_add_pd(ai, q);
  const __m256d vden = _mm256_add_pd(_mm256_mul_pd(vdr, vdr), _mm256_mul_pd(vdi, vdi));
  const __m256d vre = _mm256_div_pd(_mm256_add_pd(_mm256_mul_pd(vnr, vdr), _mm256_mul_pd(vni, vdi)), vden);
  const __m256d vim = _mm256_div_pd(_mm256_sub_pd(_mm256_mul_pd(vni, vdr), _mm256_mul_pd(vnr, vdi)), vden);
  alignas(32) double r[4][4];
  _mm256_store_pd(r[0], hre);
  _mm256_store_pd(r[1], him);
  _mm256_store_pd(r[2], vre);
  _mm256_store_pd(r[3], vim);
  for (int i = 0; i < 4; ++i)
    if (!(left >> i & 1)) out[i] = {{r[0][i], r[1][i]}, {-r[2][i], -r[3][i]}};
  return left;
}

// x[i] <- twoH / sqrt(rho2 + x[i]^2), i < 4 (correctly rounded, as the
// scalar form).
__attribute__((target("avx2"))) void CosinesFour(double twoH, double rho2, double* x) {
  const __m256d v = _mm256_load_pd(x);
  const __m256d r = _mm256_sqrt_pd(_mm256_add_pd(_mm256_set1_pd(rho2), _mm256_mul_pd(v, v)));
  _mm256_store_pd(x, _mm256_div_pd(_mm256_set1_pd(twoH), r));
}
#endif

}  // namespace

void ImageReflectionsAt(const GroundModel& g, double twoH, double rho2, const double* cx, int n, ImageFactors* out) {
  int i = 0;
#if ARR_REFLECTION_AVX2
  if (g.kind == GroundKind::Reflection && HasAvx2()) {
    for (; i < n; i += 4) {
      alignas(32) double in[4] = {1, 1, 1, 1};
      ImageFactors four[4];
      const int m = n - i < 4 ? n - i : 4;
      for (int j = 0; j < m; ++j) in[j] = cx[i + j];
      CosinesFour(twoH, rho2, in);
      const int left = ReflectFour(g, in, four);
      for (int j = 0; j < m; ++j) out[i + j] = left >> j & 1 ? ImageReflection(g, in[j]) : four[j];
    }
    return;
  }
#endif
  for (; i < n; ++i) out[i] = ImageReflection(g, twoH / std::sqrt(rho2 + cx[i] * cx[i]));
}

}  // namespace model::moment
