// Gauss-Legendre rules and the PWS mutual impedance by quadrature.
#include "moment/kernel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>

#include "base/fault.h"
#include "moment/trig.h"

namespace moment {

namespace {

constexpr int kMaxGauss = 32;

// Nodes by Newton's method on the Legendre polynomial P_n from the
// Tricomi initial guesses; weights 2 / ((1 - x^2) P_n'(x)^2) (Abramowitz
// and Stegun 25.4.29).
GaussRule ComputeGauss(int n) {
  GaussRule g;
  g.x.resize(n);
  g.w.resize(n);
  for (int i = 0; i < (n + 1) / 2; ++i) {
    double x = std::cos(kPi * (i + 0.75) / (n + 0.5));
    double dp = 0;
    for (int it = 0; it < 100; ++it) {
      double p0 = 1, p1 = x;
      for (int m = 2; m <= n; ++m) {
        const double p2 = ((2 * m - 1) * x * p1 - (m - 1) * p0) / m;
        p0 = p1;
        p1 = p2;
      }
      if (n == 1) p0 = 1;
      dp = n * (x * p1 - p0) / (x * x - 1);
      const double dx = p1 / dp;
      x -= dx;
      if (std::fabs(dx) < 1e-16) break;
    }
    {
      double p0 = 1, p1 = x;
      for (int m = 2; m <= n; ++m) {
        const double p2 = ((2 * m - 1) * x * p1 - (m - 1) * p0) / m;
        p0 = p1;
        p1 = p2;
      }
      dp = n == 1 ? 1 : n * (x * p1 - p0) / (x * x - 1);
    }
    const double w = 2 / ((1 - x * x) * dp * dp);
    g.x[i] = -x;
    g.x[n - 1 - i] = x;
    g.w[i] = w;
    g.w[n - 1 - i] = w;
  }
  if (n % 2 == 1) g.x[n / 2] = 0;
  return g;
}

}  // namespace

const GaussRule& Gauss(int n) {
  if (n < 1 || n > kMaxGauss) base::RaiseFault(base::Fault::BadInput, "moment model: no Gauss rule of that order");
  // Each rule computed on first use (a run needs a handful of orders).
  static std::array<GaussRule, kMaxGauss + 1> rules;
  static std::array<std::once_flag, kMaxGauss + 1> once;
  std::call_once(once[n], [n] { rules[n] = ComputeGauss(n); });
  return rules[n];
}

namespace {

// TestIntegral with sin(k dt) given: the points' arguments are gathered
// first, and the sines and cosines taken in vector passes.
Complex Piece(double k, double rho, double dt, double sinKd, double xa, double xb, double xs, int n) {
  // Split where the source point lies inside the piece: on each part the
  // sign of x - xs is fixed and t = asinh((x - xs) / rho) is monotonic.
  if (xa < xs && xs < xb)
    return Piece(k, rho, dt, sinKd, xa, xs, xs, n) + Piece(k, rho, dt, sinKd, xs, xb, xs, n);
  const double width = xb - xa, gap = std::max(xa - xs, xs - xb);
  // args[0..m) = k (dt - |x|) for the test basis, args[m..2m) = k R.
  double args[2 * kMaxGauss], sines[2 * kMaxGauss], cosines[kMaxGauss], weight[kMaxGauss];
  int m;
  if (gap >= width && rho < width) {
    // A source point a piece or more away: the kernel is smooth over the
    // piece, and a plain Gauss rule in x serves (error below 1e-6 of the
    // term at these distances).
    const GaussRule& g = Gauss(gap >= 2 * width ? 4 : 6);
    m = static_cast<int>(g.x.size());
    for (int i = 0; i < m; ++i) {
      const double x = (xa + xb) / 2 + width / 2 * g.x[i];
      const double r = std::sqrt(rho * rho + (x - xs) * (x - xs));
      args[i] = k * (dt - std::fabs(x));
      args[m + i] = k * r;
      weight[i] = g.w[i] * (width / 2) / r;  // G dx = exp(-j k R) dx / R
    }
  } else {
    const double ta = std::asinh((xa - xs) / rho);
    const double tb = std::asinh((xb - xs) / rho);
    const double half = (tb - ta) / 2, mid = (tb + ta) / 2;
    const GaussRule& g = Gauss(n);
    m = n;
    for (int i = 0; i < n; ++i) {
      const double t = mid + half * g.x[i];
      const double x = xs + rho * std::sinh(t);
      args[i] = k * (dt - std::fabs(x));
      // dx / R = dt (R = rho cosh t), so G dx = exp(-j k R) dt.
      args[m + i] = k * rho * std::cosh(t);
      weight[i] = g.w[i] * half;
    }
  }
  Sin(args, m, sines);
  SinCos(args + m, m, sines + m, cosines);
  double re = 0, im = 0;
  for (int i = 0; i < m; ++i) {
    const double wf = weight[i] * (sines[i] / sinKd);
    re += wf * cosines[i];
    im -= wf * sines[m + i];
  }
  return {re, im};
}

}  // namespace

Complex TestIntegral(double k, double rho, double dt, double xa, double xb, double xs, int n) {
  return Piece(k, rho, dt, std::sin(k * dt), xa, xb, xs, n);
}

Complex PwsMutual(double k, double rho, double dt, double ds, double xs, int n) {
  const double nodes[3] = {xs - ds, xs, xs + ds};
  const double coef[3] = {1, -2 * std::cos(k * ds), 1};
  const double sinKdt = std::sin(k * dt);
  Complex sum = 0;
  for (int s = 0; s < 3; ++s)
    sum += coef[s] * (Piece(k, rho, dt, sinKdt, -dt, 0, nodes[s], n) + Piece(k, rho, dt, sinKdt, 0, dt, nodes[s], n));
  // Z = -integral f_t E_x = j eta / (4 pi sin k ds) integral f_t [...].
  return Complex(0, kEta0 / (4 * kPi * std::sin(k * ds))) * sum;
}

Complex TubeSelf(double k, double a, double d, double xs) {
  // The logarithm's coefficient A from the nodes on the test basis.
  auto testBasis = [k, d](double x) { return std::fabs(x) < d ? std::sin(k * (d - std::fabs(x))) / std::sin(k * d) : 0.0; };
  const double nodes[3] = {xs - d, xs, xs + d};
  const double coef[3] = {1, -2 * std::cos(k * d), 1};
  double onBasis = 0;
  for (int s = 0; s < 3; ++s) onBasis += coef[s] * testBasis(nodes[s]);
  const Complex logCoef = Complex(0, -2 * kEta0 / (4 * kPi * std::sin(k * d))) * onBasis;
  static const int kOrder = getenv("PHI") ? atoi(getenv("PHI")) : 12;  // Gauss points in phi per part
  static const int kInner = getenv("INNER") ? atoi(getenv("INNER")) : 10;  // per piece of the filament integral
  auto part = [&](double from, double to) {
    const GaussRule& g = Gauss(kOrder);
    Complex sum = 0;
    for (int i = 0; i < kOrder; ++i) {
      const double phi = (from + to) / 2 + (to - from) / 2 * g.x[i];
      const double rho = 2 * a * std::sin(phi / 2);
      sum += g.w[i] * (to - from) / 2 * (PwsMutual(k, rho, d, d, xs, kInner) - logCoef * std::log(rho));
    }
    return sum;
  };
  Complex integral;
  if (2 * a > d) {
    const double split = 2 * std::asin(d / (2 * a));
    integral = part(0, split) + part(split, kPi);
  } else {
    integral = part(0, kPi);
  }
  return logCoef * std::log(a) + integral / kPi;
}

}  // namespace moment
