#include "moment/far_field.h"

#include <cmath>
#include <memory>
#include <vector>

#include "moment/trig.h"

namespace moment {

namespace {

double Sinc(double s, double h) { return h == 0 ? 1 : s / h; }

}  // namespace

std::vector<Complex> ElementFactors(const Problem& pr, const std::vector<Complex>& x, double u) {
  const double k = pr.k;
  const double beta = k * u;
  // The arguments in one vector pass: h+ and h- of every distinct segment
  // length, then per element the phases of its nodes -x_0, x_0 .. x_M.
  const std::size_t lengths = pr.lengths.size();
  std::size_t count = 2 * lengths;
  for (const ElementGrid& e : pr.elements) count += static_cast<std::size_t>(e.unknowns) + 2;
  thread_local std::vector<double> arg, sines, cosines, p, q;
  arg.resize(count);
  sines.resize(count);
  cosines.resize(count);
  std::size_t at = 0;
  for (double l : pr.lengths) {
    arg[at++] = (k + beta) * l / 2;
    arg[at++] = (k - beta) * l / 2;
  }
  for (const ElementGrid& e : pr.elements) {
    arg[at++] = -beta * e.x[0];
    for (int c = 0; c <= e.unknowns; ++c) arg[at++] = beta * e.x[c];
  }
  SinCos(arg.data(), static_cast<int>(count), sines.data(), cosines.data());
  // P and Q of the rising half of each length.
  p.resize(lengths);
  q.resize(lengths);
  for (std::size_t i = 0; i < lengths; ++i) {
    const double l = pr.lengths[i];
    const std::size_t j = 2 * i;
    const double sincP = Sinc(sines[j], arg[j]), sincM = Sinc(sines[j + 1], arg[j + 1]);
    p[i] = l / 2 * (sines[j] * sincP + sines[j + 1] * sincM);
    q[i] = l / 2 * (cosines[j + 1] * sincM - cosines[j] * sincP);
  }
  std::vector<Complex> factors;
  factors.reserve(pr.elements.size());
  at = 2 * lengths;
  for (const ElementGrid& e : pr.elements) {
    const int m = e.unknowns;
    double pairs = 0, pairsIm = 0;
    for (int j = 0; j < m; ++j) {
      const int left = e.lengthIndex[j], right = e.lengthIndex[j + 1];
      // exp(j beta lo) (P_l + j Q_l) / sin + exp(j beta hi) (P_r - j Q_r) / sin;
      // lo is node -x_0 (j = 0) or x_(j-1), hi is x_(j+1).
      const std::size_t lo = at + static_cast<std::size_t>(j), hi = at + static_cast<std::size_t>(j) + 2;
      const Complex riseTerm = Complex(cosines[lo], sines[lo]) * Complex(p[left], q[left]) * e.inverseSin[j];
      const Complex fallTerm = Complex(cosines[hi], sines[hi]) * Complex(p[right], -q[right]) * e.inverseSin[j + 1];
      const double pairShape = 2 * (riseTerm + fallTerm).real();
      pairs += x[e.offset + j].real() * pairShape;
      pairsIm += x[e.offset + j].imag() * pairShape;
    }
    factors.push_back(Complex(pairs, pairsIm));
    at += static_cast<std::size_t>(m) + 2;
  }
  return factors;
}

double GainOfFactors(const Problem& pr, const std::vector<Complex>& factors, double pin, double theta, double phi) {
  const double k = pr.k;
  const double st = std::sin(theta), ct = std::cos(theta);
  const double sp = std::sin(phi), cp = std::cos(phi);
  const bool ground = HasImage(pr.ground);
  if (ground && ct < 0) return 0;  // below the horizon
  const double v = st * sp;
  const std::size_t n = pr.elements.size();
  thread_local std::vector<double> arg, sines, cosines;
  arg.resize(n);
  sines.resize(n);
  cosines.resize(n);
  for (std::size_t e = 0; e < n; ++e) arg[e] = k * v * pr.elements[e].y;
  SinCos(arg.data(), static_cast<int>(n), sines.data(), cosines.data());
  Complex sum = 0;
  for (std::size_t e = 0; e < n; ++e) sum += factors[e] * Complex(cosines[e], sines[e]);
  Complex eTheta = sum * (ct * cp), ePhi = sum * (-sp);
  if (ground) {
    const double pz = k * pr.ground.height * ct;
    const Complex direct(std::cos(pz), std::sin(pz)), mirror(std::cos(pz), -std::sin(pz));
    const MirrorRay f = MirrorRayFactors(pr.ground, ct);
    eTheta *= direct + f.theta * mirror;
    ePhi *= direct + f.phi * mirror;
  }
  const double s2 = std::norm(eTheta) + std::norm(ePhi);
  return k * k * kEta0 * s2 / (8 * kPi * pin);
}

}  // namespace moment
