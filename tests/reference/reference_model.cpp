#include "tests/reference/reference_model.h"

#include <cmath>
#include <cstdint>

#include "platform/text_file.h"
#include "base/numeric.h"
#include "base/run_constants.h"
#include "model/ground.h"
#include "model/solver.h"

namespace reference {

using numeric::c32;
using numeric::ext;
using numeric::store;

Gauss ReadGauss() {
  arrayfile::TextFile f = arrayfile::OpenTextFile("GAUSS32.DAT");
  Gauss g;
  for (int i = 0; i < 16; ++i) {
    g.x[i] = arrayfile::NextNumber(f);
    g.w[i] = arrayfile::NextNumber(f);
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
  const double s = store(std::sin((ext(m.h2) - std::fabs(ext(z))) * m.k));
  const double re = store((std::cos(ext(u1)) / R1 + std::cos(ext(u2)) / R2) - (std::cos(ext(u0)) * m.c2) / R0);
  const double im = store(((-std::sin(ext(u1))) / R1 - std::sin(ext(u2)) / R2) + (std::sin(ext(u0)) * m.c2) / R0);
  return {store(ext(re) * s), store(ext(im) * s)};
}

double ModeCurrent(int m, double x, double length) {
  const double pi = run::Constants().pi;
  return store(std::sin((ext(length) / 2 - std::fabs(ext(x))) * ((ext(pi) * m) / length)));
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
  m.k = store((8 * std::atan(1.0L)) / wavelength);
  m.h1 = store(ext(length1) / 2);
  m.h2 = store(ext(length2) / 2);
  m.c2 = store(std::cos(ext(m.h1) * m.k) * 2);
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
  const double d = store(std::sin(ext(m.h2) * m.k) * std::sin(ext(m.h1) * m.k));
  r = store(ext(r) / d);
  x = store(ext(x) / d);
  return {r, x};
}

Dipole SolveDipole(const Gauss& g, int modeCount, double radius, double length) {
  const run::RunConstants& rc = run::Constants();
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
    aIm[i * size + n] = store(std::cos(ext(z) * rc.twoPi) / rc.freeSpaceImpedance);
    bRe[i] = 0;
    bIm[i] = store(((-std::sin(std::fabs(ext(z)) * rc.twoPi)) / 240) / rc.pi);
    double p = store(ext(z) - delta);
    if (p < lo) p = lo;
    double q = store(ext(delta) + z);
    if (q > hi) q = hi;
    for (int m = 1; m <= n; ++m) {
      auto dist = [&](double x) { return store(std::sqrt(ext(radius) * radius + (ext(z) - x) * (ext(z) - x))); };
      auto amp = [&](double x, double r) { return store(((ext(ModeCurrent(m, x, length)) / 4) / rc.pi) / r); };
      auto re = [&](double x) {
        const double r = dist(x);
        return store(ext(amp(x, r)) * std::cos(ext(r) * rc.twoPi));
      };
      auto im = [&](double x) {
        const double r = dist(x);
        const double t = amp(x, r);
        return store((-std::sin(ext(r) * rc.twoPi)) * t);
      };
      const double r1 = Rule(re, lo, p, g), r2 = Rule(re, p, q, g), r3 = Rule(re, q, hi, g);
      aRe[i * size + m - 1] = store((ext(r2) + r1) + r3);
      const double i1 = Rule(im, lo, p, g), i2 = Rule(im, p, q, g), i3 = Rule(im, q, hi, g);
      aIm[i * size + m - 1] = store((ext(i2) + i1) + i3);
    }
  }
  std::vector<std::int16_t> piv(size);
  std::int16_t status = model::kFactored;
  model::FACTOR(aRe.data(), aIm.data(), piv.data(), size, status);
  std::vector<double> cRe(size), cIm(size);
  model::SolveWithFactors(aRe.data(), aIm.data(), bRe.data(), bIm.data(), cRe.data(), cIm.data(), piv.data(), size);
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
  out.inputImpedance = model::ComplexDivide({1, 0}, out.feedCurrent);
  const Complex y = model::ComplexDivide({1, 0}, out.inputImpedance);
  out.inputAdmittance = {store(1000 * ext(y.re)), store(1000 * ext(y.im))};
  return out;
}

Matrix Assemble(const Gauss& g, const arrayfile::ArraySpec& spec) {
  using model::ComplexMultiply;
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
    c[e] = model::ComplexDivide(r.peakCurrent, r.feedCurrent);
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
  const Complex gamma = model::GroundReflectionFactor(spec.dielectricConstant, spec.conductivity, spec.frequencyMHz);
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
