// The Sommerfeld integrals of the reflected kernels and their table.
#include "moment/sommerfeld.h"

#include "moment/trig.h"
#include "platform/parallel.h"

#include <algorithm>
#include <cmath>

#include "moment/kernel.h"

namespace moment {

namespace {

// sqrt(k^2 - kr^2) with a negative imaginary part (waves that decay away
// from the interface), or a non-negative real part when it is real.
Complex Kz(Complex k2MinusKr2) {
  Complex r = std::sqrt(k2MinusKr2);
  if (r.imag() > 0 || (r.imag() == 0 && r.real() < 0)) r = -r;
  return r;
}

// R_A and R_K - R_inf at kr (header): both without cancellation.
struct Spectral {
  Complex a, k;
};

Spectral SpectralFactors(const SommerfeldGround& g, Complex kz0, double kr) {
  const double k02 = g.k0 * g.k0;
  const Complex ec = g.permittivity;
  const Complex kz1 = Kz(ec * k02 - kr * kr);
  const Complex s = kz0 + kz1, t = ec * kz0 + kz1;
  const Complex oneMinus = 1.0 - ec;
  return {k02 * oneMinus / (s * s), 2.0 * k02 * oneMinus / ((1.0 + ec) * s * t)};
}

// The sums of an integral: both kernels at once.
struct Sums {
  Complex a, k;
  Sums& operator+=(const Sums& o) {
    a += o.a;
    k += o.k;
    return *this;
  }
};

constexpr int kPanelPoints = 8;

// [0, k0] as kr = k0 sin t: kr dkr / (j kz0) = -j k0 sin t dt.
Sums InnerPanel(const SommerfeldGround& g, double rho, double t0, double t1) {
  const GaussRule& q = Gauss(kPanelPoints);
  Sums s{};
  for (int i = 0; i < kPanelPoints; ++i) {
    const double t = (t0 + t1) / 2 + (t1 - t0) / 2 * q.x[i];
    const double kr = g.k0 * std::sin(t), kz0 = g.k0 * std::cos(t);
    const Spectral f = SpectralFactors(g, kz0, kr);
    const Complex phase = std::polar(1.0, -2 * kz0 * g.height);
    const Complex w = q.w[i] * (t1 - t0) / 2 * BesselJ0(kr * rho) * Complex(0, -g.k0 * std::sin(t)) * phase;
    s.a += f.a * w;
    s.k += f.k * w;
  }
  return s;
}

// [k0, inf) as kr = k0 cosh u: kr dkr / (j kz0) = k0 cosh u du, and
// exp(-2 j kz0 h) = exp(-2 k0 h sinh u).
Sums OuterPanel(const SommerfeldGround& g, double rho, double u0, double u1) {
  const GaussRule& q = Gauss(kPanelPoints);
  Sums s{};
  for (int i = 0; i < kPanelPoints; ++i) {
    const double u = (u0 + u1) / 2 + (u1 - u0) / 2 * q.x[i];
    const double kr = g.k0 * std::cosh(u), sh = std::sinh(u);
    const Spectral f = SpectralFactors(g, Complex(0, -g.k0 * sh), kr);
    const double w = q.w[i] * (u1 - u0) / 2 * BesselJ0(kr * rho) * g.k0 * std::cosh(u) * std::exp(-2 * g.k0 * g.height * sh);
    s.a += f.a * w;
    s.k += f.k * w;
  }
  return s;
}

double UOf(double k0, double kr) { return std::acosh(std::max(1.0, kr / k0)); }

// Wynn's epsilon algorithm on the partial sums so far: the best estimate
// of their limit (the last even column's last entry).
Complex Epsilon(const std::vector<Complex>& partial) {
  std::vector<Complex> prev(partial.size(), 0.0), cur = partial;
  Complex best = partial.back();
  for (std::size_t column = 1; cur.size() > 1; ++column) {
    std::vector<Complex> next(cur.size() - 1);
    for (std::size_t i = 0; i + 1 < cur.size(); ++i) {
      const Complex d = cur[i + 1] - cur[i];
      if (d == 0.0) return cur[i + 1];  // the sums have stopped moving
      next[i] = 1.0 / d + prev[i + 1];
    }
    prev = cur;
    cur = next;
    if (column % 2 == 0 && std::isfinite(cur.back().real()) && std::isfinite(cur.back().imag())) best = cur.back();
  }
  return best;
}

}  // namespace

double BesselJ0(double x) {
  x = std::fabs(x);
  if (x <= 3) {
    const double y = (x / 3) * (x / 3);
    return 1 + y * (-2.2499997 + y * (1.2656208 + y * (-0.3163866 + y * (0.0444479 + y * (-0.0039444 + y * 0.0002100)))));
  }
  const double y = 3 / x;
  const double f = 0.79788456 + y * (-0.00000077 + y * (-0.00552740 + y * (-0.00009512 + y * (0.00137237 + y * (-0.00072805 + y * 0.00014476)))));
  const double theta = x - 0.78539816 + y * (-0.04166397 + y * (-0.00003954 + y * (0.00262573 + y * (-0.00054125 + y * (-0.00029333 + y * 0.00013558)))));
  return f * std::cos(theta) / std::sqrt(x);
}

ReflectedKernels ReflectedKernelsAt(const SommerfeldGround& g, double rho) {
  const double k0 = g.k0, h = g.height;
  const Complex k1 = g.k0 * std::sqrt(g.permittivity);
  const double branch = k1.real(), width = std::max(std::fabs(k1.imag()), 1e-6 * k0);
  Sums total{};
  // [0, k0]: panels of at most a half period of J0 and of the phase,
  // graded towards the real part of the TM (Zenneck) pole
  // kp = k0 sqrt(ec / (1 + ec)), near the axis just short of k0, where
  // ec kz0 + kz1 nearly vanishes.
  {
    const int panels = 2 + static_cast<int>(std::ceil((k0 * rho + 2 * k0 * h) / kPi));
    std::vector<double> breaks;
    for (int p = 0; p <= panels; ++p) breaks.push_back(kPi / 2 * p / panels);
    const Complex pole = k0 * std::sqrt(g.permittivity / (1.0 + g.permittivity));
    if (pole.real() > 0 && pole.real() < k0) {
      const double tp = std::asin(pole.real() / k0);
      // Widths in t down to a quarter of the pole's distance from the axis.
      const double finest = std::max(std::fabs(pole.imag()) / (k0 * std::cos(tp)), 1e-9) / 4;
      breaks.push_back(tp);
      for (double d = 0.25; d > finest; d /= 2)
        for (double t : {tp - d, tp + d})
          if (t > 0 && t < kPi / 2) breaks.push_back(t);
    }
    std::sort(breaks.begin(), breaks.end());
    breaks.erase(std::unique(breaks.begin(), breaks.end()), breaks.end());
    for (std::size_t i = 0; i + 1 < breaks.size(); ++i) total += InnerPanel(g, rho, breaks[i], breaks[i + 1]);
  }
  // [k0, a], a beyond the ground's branch point: the breaks of a half period
  // of J0 (and of the decay), graded towards Re k1.
  // Nothing beyond where exp(-2 h kz) has died away (a ground of high
  // conductivity has its branch point far out).
  const double decayed = std::sqrt(std::pow(40 / (2 * h), 2) + k0 * k0);
  const double a = std::min(std::max(2 * k0, branch + std::max(k0, 4 * width)), std::max(decayed, 2 * k0));
  std::vector<double> breaks = {k0, a};
  // Graded from k0 too: the TM pole lies just short of it, its peak reaching
  // beyond k0 by about its distance from k0.
  {
    const Complex pole = k0 * std::sqrt(g.permittivity / (1.0 + g.permittivity));
    const double near = std::max(std::abs(pole - k0), 1e-9 * k0);
    for (double d = k0 / 2; d > near / 4; d /= 2) breaks.push_back(k0 + d);
  }
  const double step = std::min({kPi / std::max(rho, 1e-300), 1 / std::max(h, 1e-300), k0});
  for (double kr = k0 + step; kr < a; kr += step) breaks.push_back(kr);
  if (branch > k0 && branch < a) {
    breaks.push_back(branch);
    for (double d = k0 / 2; d > width / 4; d /= 2)
      for (double kr : {branch - d, branch + d})
        if (kr > k0 && kr < a) breaks.push_back(kr);
  }
  std::sort(breaks.begin(), breaks.end());
  breaks.erase(std::unique(breaks.begin(), breaks.end()), breaks.end());
  for (std::size_t i = 0; i + 1 < breaks.size(); ++i) total += OuterPanel(g, rho, UOf(k0, breaks[i]), UOf(k0, breaks[i + 1]));
  // Beyond a: half periods of J0, summed by the epsilon algorithm, or
  // panels of the decay where it is faster than J0's oscillation.
  const bool oscillating = rho > 0 && kPi / rho < 2 / h;
  const double panel = oscillating ? kPi / rho : 1 / (2 * h);
  std::vector<Complex> partialA, partialK;
  Sums tail{};
  double kr = a;
  constexpr int kWindow = 12;  // partial sums the epsilon algorithm takes
  for (int n = 0; n < 400; ++n) {
    tail += OuterPanel(g, rho, UOf(k0, kr), UOf(k0, kr + panel));
    kr += panel;
    partialA.push_back(tail.a);
    partialK.push_back(tail.k);
    if (std::exp(-2 * h * std::sqrt(kr * kr - k0 * k0)) < 1e-17) break;
    if (!oscillating || n < kWindow) continue;
    // The limit from the last kWindow partial sums and from those one
    // before: settled when they agree.
    auto limit = [&](const std::vector<Complex>& p, int back) {
      return Epsilon(std::vector<Complex>(p.end() - kWindow - back, p.end() - back));
    };
    const Complex ea = limit(partialA, 0), ek = limit(partialK, 0);
    const double scale = std::abs(total.a) + std::abs(total.k) + std::abs(ea) + std::abs(ek) + 1e-300;
    if (std::abs(ea - limit(partialA, 1)) + std::abs(ek - limit(partialK, 1)) < 1e-12 * scale) {
      tail = {ea, ek};
      break;
    }
  }
  total += tail;
  const double r2 = std::sqrt(rho * rho + 4 * h * h);
  const Complex ec = g.permittivity;
  const Complex image = std::polar(1.0, -k0 * r2) / r2;
  return {total.a, total.k - (ec - 1.0) / (ec + 1.0) * image};
}

namespace {

// The grids' steps: halving either moves Zin and the gain of Yagis 0.02 to
// 0.3 wavelengths over average and very good ground by under 1e-6 (the
// residues are smooth on the scale of 2h near the source and of the
// wavelength beyond).
constexpr double kNearStep = 0.025;         // of asinh(rho / 2h)
constexpr double kFarStepWavelengths = 0.1;

// R' exp(j k0 R'), the factor the table takes out.
Complex Unphase(double k0, double h, double rho) {
  const double r2 = std::sqrt(rho * rho + 4 * h * h);
  return r2 * std::polar(1.0, k0 * r2);
}

}  // namespace

SommerfeldTable MakeSommerfeldTable(const SommerfeldGround& g, double rhoMax) {
  SommerfeldTable t;
  t.ground = g;
  t.quasiStatic = -(g.permittivity - 1.0) / (g.permittivity + 1.0);
  t.rhoMax = rhoMax;
  const double h = g.height, wavelength = 2 * kPi / g.k0;
  t.nearStep = kNearStep;
  t.farStep = kFarStepWavelengths * wavelength;
  // The near grid ends where its steps in rho reach half the far grid's.
  const double coshEnd = t.farStep / 2 / (2 * h * t.nearStep);
  t.sEnd = coshEnd > 1 ? std::acosh(coshEnd) : 0;
  t.sEnd = std::min(t.sEnd, std::asinh(rhoMax / (2 * h)));
  t.rhoEnd = 2 * h * std::sinh(t.sEnd);
  // Near nodes s = i * step, two beyond sEnd for the stencils; far nodes
  // from rhoEnd - farStep, two beyond rhoMax.
  // The near nodes: those up to sEnd and two beyond, at least the four of
  // one stencil.
  t.nearNodes = std::max(4, static_cast<int>(std::ceil(t.sEnd / t.nearStep)) + 3);
  for (int i = 0; i < t.nearNodes; ++i) t.rho.push_back(2 * h * std::sinh(i * t.nearStep));
  const int far = t.rhoEnd < rhoMax ? static_cast<int>(std::ceil((rhoMax - t.rhoEnd) / t.farStep)) + 4 : 0;
  for (int i = 0; i < far; ++i) t.rho.push_back(t.rhoEnd + (i - 1) * t.farStep);
  // Every node alone, on the analysis threads (some 40 microseconds each).
  const int nodes = static_cast<int>(t.rho.size());
  t.a.resize(nodes);
  t.k.resize(nodes);
  platform::ParallelForAll(
      nodes,
      [&](int i) {
        const double rr = std::max(t.rho[i], 0.0);
        const ReflectedKernels r = ReflectedKernelsAt(g, rr);
        const Complex u = Unphase(g.k0, h, rr);
        t.a[i] = r.a * u;
        t.k[i] = r.k * u - t.quasiStatic;
      },
      8);
  return t;
}

ReflectedKernels TableKernels(const SommerfeldTable& t, double rho) {
  ReflectedKernels r;
  TableKernels(t, &rho, 1, &r.a, &r.k);
  return r;
}

void TableKernels(const SommerfeldTable& t, const double* rho, int n, Complex* a, Complex* k) {
  const SommerfeldGround& g = t.ground;
  const int near = t.nearNodes, all = static_cast<int>(t.rho.size());
  const double h2 = 4 * g.height * g.height, inverse2h = 1 / (2 * g.height);
  const double perNearStep = 1 / t.nearStep, perFarStep = 1 / t.farStep, farOrigin = t.rhoEnd - t.farStep;
  thread_local std::vector<double> arg, inverse, sines, cosines;
  arg.resize(n);
  inverse.resize(n);
  sines.resize(n);
  cosines.resize(n);
  for (int i = 0; i < n; ++i) {
    const double r2 = std::sqrt(rho[i] * rho[i] + h2);
    arg[i] = g.k0 * r2;
    inverse[i] = 1 / r2;
  }
  SinCos(arg.data(), n, sines.data(), cosines.data());
  // The place on the grid (in s = asinh(rho / 2h) up to rhoEnd, in rho
  // beyond), the cubic Lagrange weights through its four nodes, and the
  // real and imaginary parts apart.
  const double* ta = reinterpret_cast<const double*>(t.a.data());
  const double* tk = reinterpret_cast<const double*>(t.k.data());
  const double qr = t.quasiStatic.real(), qi = t.quasiStatic.imag();
  for (int i = 0; i < n; ++i) {
    int base = 0, last = near - 4;
    double x;
    if (rho[i] > t.rhoEnd && near < all) {
      base = near;
      last = all - near - 4;
      x = (rho[i] - farOrigin) * perFarStep;
    } else {
      x = std::asinh(rho[i] * inverse2h) * perNearStep;
    }
    const int first = std::clamp(static_cast<int>(x) - 1, 0, last);
    const double u = x - first, u1 = u - 1, u2 = u - 2, u3 = u - 3;
    const double l0 = -u1 * u2 * u3 / 6, l1 = u * u2 * u3 / 2, l2 = -u * u1 * u3 / 2, l3 = u * u1 * u2 / 6;
    const double* pa = ta + 2 * (base + first);
    const double* pk = tk + 2 * (base + first);
    const double ar = l0 * pa[0] + l1 * pa[2] + l2 * pa[4] + l3 * pa[6];
    const double ai = l0 * pa[1] + l1 * pa[3] + l2 * pa[5] + l3 * pa[7];
    const double kr = l0 * pk[0] + l1 * pk[2] + l2 * pk[4] + l3 * pk[6] + qr;
    const double ki = l0 * pk[1] + l1 * pk[3] + l2 * pk[5] + l3 * pk[7] + qi;
    // exp(-j k0 R') / R'.
    const double pr = cosines[i] * inverse[i], pi = -sines[i] * inverse[i];
    a[i] = Complex(ar * pr - ai * pi, ar * pi + ai * pr);
    k[i] = Complex(kr * pr - ki * pi, kr * pi + ki * pr);
  }
}

}  // namespace moment
