// The Fresnel coefficients in vector registers.  With ec = er + j ei and
// s^2 = 1 - cos^2 t, the root sqrt(ec - s^2) = p + j q by the half-angle
// formulas (Press et al., "Numerical Recipes", 3rd ed., 5.5; the real part
// er - s^2 is not negative for er >= 1), then
//   R_h = (cos t - p - j q) / (cos t + p + j q),
//   R_v = (ec cos t - p - j q) / (ec cos t + p + j q),
// each quotient (a + j b) / (c + j d) = ((a c + b d) + j (b c - a d)) / (c^2 + d^2).
// The operations are those of FresnelFactors' scalar code, so the values
// agree with it to the last place.
#include "moment/reflection_table.h"
#include "moment/vector_unit.h"

#include <cmath>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define ARR_REFLECTION_AVX2 1
#endif

namespace moment {

namespace {

#if ARR_REFLECTION_AVX2
__attribute__((target("avx2"))) void ReflectAvx2(const ReflectionGround& g, double twoH, double rho2, const double* cx,
                                                 int n, ImageFactors* out) {
  const double er = g.permittivity.real(), ei = g.permittivity.imag();
  const __m256d one = _mm256_set1_pd(1.0), halfv = _mm256_set1_pd(0.5), zero = _mm256_setzero_pd();
  const __m256d y = _mm256_set1_pd(ei), erv = _mm256_set1_pd(er), big = _mm256_set1_pd(1e300);
  const __m256d twoHv = _mm256_set1_pd(twoH), rho2v = _mm256_set1_pd(rho2);
  for (int i = 0; i < n; i += 4) {
    const int lanes = n - i < 4 ? n - i : 4;
    __m256d d;
    if (lanes == 4) {
      d = _mm256_loadu_pd(cx + i);
    } else {
      alignas(32) double in[4] = {0, 0, 0, 0};
      for (int j = 0; j < lanes; ++j) in[j] = cx[i + j];
      d = _mm256_load_pd(in);
    }
    // cos t = 2H / sqrt(rho'^2 + cx^2).
    const __m256d c = _mm256_div_pd(twoHv, _mm256_sqrt_pd(_mm256_add_pd(rho2v, _mm256_mul_pd(d, d))));
    const __m256d x = _mm256_sub_pd(erv, _mm256_sub_pd(one, _mm256_mul_pd(c, c)));
    const __m256d m2 = _mm256_add_pd(_mm256_mul_pd(x, x), _mm256_mul_pd(y, y));
    const __m256d m = _mm256_sqrt_pd(m2);
    // Lanes the formulas above leave out: grazing incidence, a negative
    // real part, a zero or huge root (FresnelFactors serves them).
    const __m256d ok = _mm256_and_pd(
        _mm256_and_pd(_mm256_cmp_pd(c, zero, _CMP_GT_OQ), _mm256_cmp_pd(x, zero, _CMP_GE_OQ)),
        _mm256_and_pd(_mm256_cmp_pd(m2, big, _CMP_LE_OQ), _mm256_cmp_pd(m, zero, _CMP_GT_OQ)));
    const int left = ~_mm256_movemask_pd(ok) & ((1 << lanes) - 1);
    // Lanes left out compute on 1 (harmless) and are replaced below.
    const __m256d xs = _mm256_blendv_pd(one, x, ok), ms = _mm256_blendv_pd(one, m, ok);
    const __m256d cs = _mm256_blendv_pd(one, c, ok);
    const __m256d p = _mm256_sqrt_pd(_mm256_mul_pd(_mm256_add_pd(ms, xs), halfv));
    const __m256d q = _mm256_div_pd(y, _mm256_add_pd(p, p));
    // R_h: (hn - j q) / (hc + j q).
    const __m256d hc = _mm256_add_pd(cs, p), hn = _mm256_sub_pd(cs, p);
    const __m256d hden = _mm256_add_pd(_mm256_mul_pd(hc, hc), _mm256_mul_pd(q, q));
    const __m256d hre = _mm256_div_pd(_mm256_sub_pd(_mm256_mul_pd(hn, hc), _mm256_mul_pd(q, q)), hden);
    const __m256d him = _mm256_div_pd(_mm256_sub_pd(zero, _mm256_add_pd(_mm256_mul_pd(q, hc), _mm256_mul_pd(hn, q))), hden);
    // R_v, with ec cos t = er c + j ei c; the factor is -R_v.
    const __m256d ar = _mm256_mul_pd(erv, cs), ai = _mm256_mul_pd(y, cs);
    const __m256d vnr = _mm256_sub_pd(ar, p), vni = _mm256_sub_pd(ai, q);
    const __m256d vdr = _mm256_add_pd(ar, p), vdi = _mm256_add_pd(ai, q);
    const __m256d vden = _mm256_add_pd(_mm256_mul_pd(vdr, vdr), _mm256_mul_pd(vdi, vdi));
    const __m256d minus = _mm256_set1_pd(-0.0);
    const __m256d vre = _mm256_xor_pd(_mm256_div_pd(_mm256_add_pd(_mm256_mul_pd(vnr, vdr), _mm256_mul_pd(vni, vdi)), vden), minus);
    const __m256d vim = _mm256_xor_pd(_mm256_div_pd(_mm256_sub_pd(_mm256_mul_pd(vni, vdr), _mm256_mul_pd(vnr, vdi)), vden), minus);
    // Transposed to one {R_h, -R_v} per lane, the layout of ImageFactors.
    const __m256d t0 = _mm256_unpacklo_pd(hre, him), t1 = _mm256_unpackhi_pd(hre, him);
    const __m256d t2 = _mm256_unpacklo_pd(vre, vim), t3 = _mm256_unpackhi_pd(vre, vim);
    alignas(32) double lane[4][4];
    _mm256_store_pd(lane[0], _mm256_permute2f128_pd(t0, t2, 0x20));
    _mm256_store_pd(lane[1], _mm256_permute2f128_pd(t1, t3, 0x20));
    _mm256_store_pd(lane[2], _mm256_permute2f128_pd(t0, t2, 0x31));
    _mm256_store_pd(lane[3], _mm256_permute2f128_pd(t1, t3, 0x31));
    for (int j = 0; j < lanes; ++j)
      out[i + j] = {{lane[j][0], lane[j][1]}, {lane[j][2], lane[j][3]}};
    if (left) {
      alignas(32) double cosines[4];
      _mm256_store_pd(cosines, c);
      for (int j = 0; j < lanes; ++j)
        if (left >> j & 1) out[i + j] = FresnelFactors(g, cosines[j]);
    }
  }
}
#endif

}  // namespace

void FresnelFactorsAt(const ReflectionGround& g, double twoH, double rho2, const double* cx, int n, ImageFactors* out) {
#if ARR_REFLECTION_AVX2
  if (HasAvx2()) return ReflectAvx2(g, twoH, rho2, cx, n, out);
#endif
  for (int i = 0; i < n; ++i) out[i] = FresnelFactors(g, twoH / std::sqrt(rho2 + cx[i] * cx[i]));
}

}  // namespace moment
