#include "tests/reference/reference_model.h"

#include <cmath>
#include <cstdint>

#include "platform/text_file.h"
#include "base/numeric.h"
#include "base/run_constants.h"
#include "emf/ground.h"
#include "emf/solver.h"

namespace reference {

using base::c32;
using base::ext;
using base::store;

Gauss ReadGauss() {
  base::TextFile f = platform::OpenTextFile("GAUSS32.DAT");
  Gauss g;
  for (int i = 0; i < 16; ++i) {
    g.x[i] = base::NextNumber(f);
    g.w[i] = base::NextNumber(f);
  }
  return g;
}

namespace {

struct MutualTerms {
  double k, h1, h2, c2, d;
};

Complex Integrand(double z, const MutualTerms& m) {
  const double R1 = store(std::sqrt(ext(m.d) * m.d + (ext(z) - m.h1) * (ext(z) - m.h1)));
  const double R2 = store(std::sqrt(ext(m.d) * m.d + (ext(m.h1) + z) * (ext(m.h1) + z)));
  const double R0 = store(std::sqrt(ext(m.d) * m.d + ext(z) * z));
  const double u1 = store(ext(R1) * m.k);
  const double u2 = store(ext(R2) * m.k);
  const double u0 = store(ext(R0) * m.k);
  const double s = store(base::Sin((ext(m.h2) - std::fabs(ext(z))) * m.k));
  const double re = store((base::Cos(ext(u1)) / R1 + base::Cos(ext(u2)) / R2) - (base::Cos(ext(u0)) * m.c2) / R0);
  const double im = store(((-base::Sin(ext(u1))) / R1 - base::Sin(ext(u2)) / R2) + (base::Sin(ext(u0)) * m.c2) / R0);
  return {store(ext(re) * s), store(ext(im) * s)};
}

double ModeCurrent(int m, double x, double length) {
  const double pi = base::Constants().pi;
  return store(base::Sin((ext(length) / 2 - std::fabs(ext(x))) * ((ext(pi) * m) / length)));
}

template <typename G>
double Rule(G&& g, double a, double b, const Gauss& t) {
  const double half = store((ext(b) - a) / 2);
  const double mid = store((ext(b) + a) / 2);
  double sum = 0;
  for (int i = 0; i < 16; ++i) {
    const double p = g(store(ext(mid) - ext(half) * t.x[i]));
    const double q = g(store(ext(mid) + ext(half) * t.x[i]));
    sum = store(t.w[i] * (ext(p) + q) + sum);
  }
  return store(sum * ext(half));
}

}  // namespace

Complex Mutual(const Gauss& g, double wavelength, double length1, double length2, double spacing) {
  if (wavelength <= 0) wavelength = 1;
  if (length1 <= 0) length1 = 0.5;
  if (length2 <= 0) length2 = 0.5;
  MutualTerms m;
  m.d = spacing;
  m.k = store((8 * base::Atan(1.0L)) / wavelength);
  m.h1 = store(ext(length1) / 2);
  m.h2 = store(ext(length2) / 2);
  m.c2 = store(base::Cos(ext(m.h1) * m.k) * 2);
  double sRe = 0, sIm = 0;
  for (int i = 0; i < 16; ++i) {
    const double w = g.w[i];
    const Complex a = Integrand(store(ext(g.x[i]) * m.h2), m);
    const Complex b = Integrand(store((-ext(m.h2)) * g.x[i]), m);
    sRe = store(w * (ext(b.re) + a.re) + sRe);
    sIm = store(w * (ext(b.im) + a.im) + sIm);
  }
  double r = store(((-ext(m.h2)) * 30) * sIm);
  double x = store((30 * ext(m.h2)) * sRe);
  const double d = store(base::Sin(ext(m.h2) * m.k) * base::Sin(ext(m.h1) * m.k));
  r = store(ext(r) / d);
  x = store(ext(x) / d);
  return {r, x};
}

Dipole SolveDipole(const Gauss& g, int modeCount, double radius, double length) {
  const base::RunConstants& rc = base::Constants();
  if (radius <= 0) radius = c32(1e-20f);
  if (length <= 0) length = c32(0.1f);
  const int n = modeCount, size = n + 1;
  std::vector<double> aRe(size * size), aIm(size * size), bRe(size), bIm(size);
  const double lo = store(-ext(length) / 2);
  const double hi = -lo;
  const double delta = store(ext(length) * c32(0.05f));
  for (int i = 0; i < size; ++i) {
    const double z = store(((ext(i) * length) / n) / 2);
    aRe[i * size + n] = 0;
    aIm[i * size + n] = store(base::Cos(ext(z) * rc.twoPi) / rc.freeSpaceImpedance);
    bRe[i] = 0;
    bIm[i] = store(((-base::Sin(std::fabs(ext(z)) * rc.twoPi)) / 240) / rc.pi);
    double p = store(ext(z) - delta);
    if (p < lo) p = lo;
    double q = store(ext(delta) + z);
    if (q > hi) q = hi;
    for (int m = 1; m <= n; ++m) {
      auto dist = [&](double x) { return store(std::sqrt(ext(radius) * radius + (ext(z) - x) * (ext(z) - x))); };
      auto amp = [&](double x, double r) { return store(((ext(ModeCurrent(m, x, length)) / 4) / rc.pi) / r); };
      auto re = [&](double x) {
        const double r = dist(x);
        return store(ext(amp(x, r)) * base::Cos(ext(r) * rc.twoPi));
      };
      auto im = [&](double x) {
        const double r = dist(x);
        const double t = amp(x, r);
        return store((-base::Sin(ext(r) * rc.twoPi)) * t);
      };
      const double r1 = Rule(re, lo, p, g), r2 = Rule(re, p, q, g), r3 = Rule(re, q, hi, g);
      aRe[i * size + m - 1] = store((ext(r2) + r1) + r3);
      const double i1 = Rule(im, lo, p, g), i2 = Rule(im, p, q, g), i3 = Rule(im, q, hi, g);
      aIm[i * size + m - 1] = store((ext(i2) + i1) + i3);
    }
  }
  std::vector<std::int16_t> piv(size);
  std::int16_t status = emf::kFactored;
  emf::FACTOR(aRe.data(), aIm.data(), piv.data(), size, status);
  std::vector<double> cRe(size), cIm(size);
  emf::SolveWithFactors(aRe.data(), aIm.data(), bRe.data(), bIm.data(), cRe.data(), cIm.data(), piv.data(), size);
  Dipole out;
  double best = 0;
  for (int j = 0; j < 100; ++j) {
    const double zj = store((ext(length) * j) / 198);
    double iRe = 0, iIm = 0;
    for (int m = 1; m <= n; ++m) {
      const double s = ModeCurrent(m, zj, length);
      iRe = store(ext(s) * cRe[m - 1] + iRe);
      iIm = store(ext(s) * cIm[m - 1] + iIm);
    }
    out.position[j] = zj;
    out.currentRe[j] = iRe;
    out.currentIm[j] = iIm;
    const double mag = store(std::sqrt(ext(iRe) * iRe + ext(iIm) * iIm));
    if (mag >= best) {
      out.peakCurrent = {iRe, iIm};
      best = mag;
    }
  }
  out.feedCurrent = {out.currentRe[0], out.currentIm[0]};
  out.inputImpedance = emf::ComplexDivide({1, 0}, out.feedCurrent);
  const Complex y = emf::ComplexDivide({1, 0}, out.inputImpedance);
  out.inputAdmittance = {store(1000 * ext(y.re)), store(1000 * ext(y.im))};
  return out;
}

Matrix Assemble(const Gauss& g, const base::ArraySpec& spec) {
  using emf::ComplexMultiply;
  const int n = spec.elementCount;
  const double lambda = spec.wavelength, h = spec.height;
  const auto &y = spec.position, &len = spec.length;
  Matrix out;
  out.n = n;
  out.re.assign(std::size_t(n) * n, 0);
  out.im.assign(std::size_t(n) * n, 0);
  out.peakRatio.resize(n);
  auto& c = out.peakRatio;
  auto at = [n](int i, int j) { return std::size_t(i) * n + j; };
  for (int e = 0; e < n; ++e) {
    const double radius = store((ext(spec.diameterCm[e]) / 200) / lambda);
    const double length = store(ext(len[e]) / lambda);
    const Dipole r = SolveDipole(g, 3, radius, length);
    c[e] = emf::ComplexDivide(r.peakCurrent, r.feedCurrent);
    out.re[at(e, e)] = r.inputImpedance.re;
    out.im[at(e, e)] = r.inputImpedance.im;
  }
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < i; ++j) {
      const double d = store(std::fabs(ext(y[i]) - y[j]));
      const Complex v = ComplexMultiply(ComplexMultiply(c[i], c[j]), Mutual(g, lambda, len[i], len[j], d));
      out.re[at(i, j)] = v.re;
      out.im[at(i, j)] = v.im;
    }
  std::vector<Complex> zv(std::size_t(n) * n);
  for (int i = 0; i < n; ++i)
    zv[at(i, i)] = ComplexMultiply(ComplexMultiply(c[i], c[i]), Mutual(g, lambda, len[i], len[i], store(ext(h) * 2)));
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < i; ++j) {
      const double d = store(std::sqrt((ext(h) * 4) * h + (ext(y[i]) - y[j]) * (ext(y[i]) - y[j])));
      zv[at(i, j)] = ComplexMultiply(ComplexMultiply(c[i], c[j]), Mutual(g, lambda, len[i], len[j], d));
    }
  const Complex gamma = emf::GroundReflectionFactor(spec.dielectricConstant, spec.conductivity, spec.frequencyMHz);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j <= i; ++j) {
      const Complex t = ComplexMultiply(gamma, zv[at(i, j)]);
      out.re[at(i, j)] = store(ext(out.re[at(i, j)]) + t.re);
      out.im[at(i, j)] = store(ext(out.im[at(i, j)]) + t.im);
    }
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j) {
      out.re[at(i, j)] = out.re[at(j, i)];
      out.im[at(i, j)] = out.im[at(j, i)];
    }
  return out;
}

}  // namespace reference

namespace reference {

namespace {

double Modulus(Complex a) { return store(std::sqrt(ext(a.re) * a.re + ext(a.im) * a.im)); }

// The argument rule: atan(im / re), plus halfTurn for a negative real part;
// on the imaginary axis +-quarterTurn.
double Argument(Complex a, ext scale, ext halfTurn, double quarterTurn) {
  if (a.re == 0) return a.im >= 0 ? quarterTurn : -quarterTurn;
  double angle = store(scale * base::Atan(ext(a.im) / a.re));
  if (a.re < 0) angle = store(angle + halfTurn);
  return angle;
}

}  // namespace

Solution Solve(const Matrix& m) {
  using emf::ComplexDivide;
  using emf::ComplexMultiply;
  const int n = m.n;
  std::vector<Complex> a(std::size_t(n) * n);
  for (std::size_t i = 0; i < a.size(); ++i) a[i] = {m.re[i], m.im[i]};
  auto at = [&a, n](int row, int col) -> Complex& { return a[std::size_t(row) * n + col]; };
  Solution out;

  // Row scales (m, m) from the rows as given; an all-zero row is singular.
  std::vector<int> piv(n);
  std::vector<Complex> scale(n);
  for (int i = 0; i < n && out.factored; ++i) {
    piv[i] = i;
    double big = 0;
    for (int j = 0; j < n; ++j) big = std::max(big, Modulus(at(i, j)));
    out.factored = big != 0;
    scale[i] = {big, big};
  }
  for (int k = 0; k + 1 < n && out.factored; ++k) {
    int p = k;
    double best = Modulus(ComplexDivide(at(piv[k], k), scale[piv[k]]));
    for (int i = k + 1; i < n; ++i) {
      const double c = Modulus(ComplexDivide(at(piv[i], k), scale[piv[i]]));
      if (c > best) best = c, p = i;
    }
    if (best == 0) {
      out.factored = false;
      break;
    }
    std::swap(piv[p], piv[k]);
    const int q = piv[k];
    for (int i = k + 1; i < n; ++i) {
      const int r = piv[i];
      at(r, k) = ComplexDivide(at(r, k), at(q, k));
      const Complex minusMu{-at(r, k).re, -at(r, k).im};
      for (int j = k + 1; j < n; ++j) {
        const Complex d = ComplexMultiply(minusMu, at(q, j));
        at(r, j) = {store(ext(at(r, j).re) + d.re), store(ext(at(r, j).im) + d.im)};
      }
    }
  }
  if (out.factored && Modulus(at(piv[n - 1], n - 1)) == 0) out.factored = false;
  if (!out.factored) return out;

  const int d = n > 1 ? 1 : 0;
  std::vector<Complex> x(n);
  auto rhs = [d](int r) { return Complex{r == d ? 1.0 : 0.0, 0}; };
  for (int i = 0; i < n; ++i) {
    const int r = piv[i];
    double sRe = 0, sIm = 0;
    for (int j = 0; j < i; ++j) {
      const Complex t = ComplexMultiply(at(r, j), x[j]);
      sRe = store(ext(sRe) + t.re);
      sIm = store(ext(sIm) + t.im);
    }
    x[i] = i == 0 ? rhs(r) : Complex{store(ext(rhs(r).re) - sRe), store(ext(rhs(r).im) - sIm)};
  }
  for (int i = n - 1; i >= 0; --i) {
    const int r = piv[i];
    double sRe = 0, sIm = 0;
    for (int j = i + 1; j < n; ++j) {
      const Complex t = ComplexMultiply(at(r, j), x[j]);
      sRe = store(ext(sRe) + t.re);
      sIm = store(ext(sIm) + t.im);
    }
    const Complex rest = i == n - 1 ? x[i] : Complex{store(ext(x[i].re) - sRe), store(ext(x[i].im) - sIm)};
    x[i] = ComplexDivide(rest, at(r, i));
  }
  out.current = x;
  for (int i = 0; i < n; ++i) out.patternCurrent.push_back(ComplexMultiply(x[i], m.peakRatio[i]));
  out.zin = ComplexDivide({1, 0}, x[d]);
  return out;
}

double Gain(const base::ArraySpec& spec, const Solution& s, double theta, double phi) {
  using emf::ComplexDivide;
  using emf::ComplexMultiply;
  const auto& rc = base::Constants();
  const emf::GroundIndex ground =
      emf::ComputeGroundIndex(spec.dielectricConstant, spec.conductivity, spec.frequencyMHz);
  const int n = spec.elementCount;
  const Complex fed = s.current[n > 1 ? 1 : 0];
  const double fed2 = store(ext(fed.re) * fed.re + ext(fed.im) * fed.im);

  const ext sinT = base::Sin(ext(theta)), cosT = base::Cos(ext(theta));
  const ext sinP = base::Sin(ext(phi)), cosP = base::Cos(ext(phi));
  const double u = store(cosP * sinT);
  const double w = store(1 - ext(u) * u);
  const double k = spec.wavenumber;
  double sRe = 0, sIm = 0;
  for (int m = 0; m < n; ++m) {
    const double kh = store(ext(spec.length[m]) * k / 2);
    // The element factor and its limit along the wire.
    const double f = w != 0 ? store((base::Cos(ext(kh) * u) - base::Cos(ext(kh))) / w)
                            : store(ext(kh) * base::Sin(ext(kh)) / 2);
    const double psi = store(ext(spec.position[m]) * k * sinT * sinP);
    const Complex t =
        ComplexMultiply(s.patternCurrent[m], {store(base::Cos(ext(psi))), store(base::Sin(ext(psi)))});
    sRe = store(sRe + ext(f) * t.re);
    sIm = store(sIm + ext(f) * t.im);
  }
  const double s2 = store(ext(sRe) * sRe + ext(sIm) * sIm);

  // Fresnel coefficients; a ground within 1e-6 of |n| = 1 reflects nothing.
  double rh2 = 0, rv2 = 0, rhPhase = 0, rvPhase = 0;
  const ext nAbs = std::sqrt(ext(ground.n.re) * ground.n.re + ext(ground.n.im) * ground.n.im);
  if (!(std::fabs(1 - nAbs) < base::c32(1e-6f))) {
    const double c = store(base::Cos(ext(theta)));
    const ext sinTheta = base::Sin(ext(theta));
    const double sin2 = store(sinTheta * sinTheta);
    const Complex b = emf::ComplexSqrt({store(1 - ext(sin2) * ground.nInv2.re), store(-ext(ground.nInv2.im) * sin2)});
    auto quotient = [c](Complex x) {
      return ComplexDivide({store(ext(c) - x.re), store(-ext(x.im))}, {store(ext(x.re) + c), x.im});
    };
    const Complex rh = quotient(ComplexMultiply(ground.n, b));
    const Complex rv = quotient(ComplexMultiply(ground.nInv, b));
    rh2 = store(ext(rh.re) * rh.re + ext(rh.im) * rh.im);
    rv2 = store(ext(rv.re) * rv.re + ext(rv.im) * rv.im);
    rhPhase = Argument(rh, 1, ext(2) * rc.halfPi, rc.halfPi);
    rvPhase = Argument(rv, 1, ext(2) * rc.halfPi, rc.halfPi);
  }
  const double rhAbs = store(std::sqrt(ext(rh2))), rvAbs = store(std::sqrt(ext(rv2)));
  const double delta = store((ext(spec.electricalHeight) * 2) * cosT);
  const double pTheta =
      store(cosT * cosT * cosP * cosP * (rv2 + ext(1) - 2 * ext(rvAbs) * base::Cos(ext(rvPhase) - delta)));
  const double pPhi = store(sinP * sinP * (rh2 + ext(1) + 2 * ext(rhAbs) * base::Cos(ext(rhPhase) - delta)));
  const double g = store((120 * ext(s2) * (ext(pPhi) + pTheta)) / (ext(s.zin.re) * fed2 / 2));
  return g > 0 ? store(10 * base::Log10(ext(g))) : -999.0;
}

}  // namespace reference
