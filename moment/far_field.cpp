#include "moment/far_field.h"

#include <cmath>
#include <memory>
#include <vector>

#include "moment/trig.h"

namespace moment {

namespace {

double Sinc(double s, double h) { return h == 0 ? 1 : s / h; }

}  // namespace

double GainRatio(const Problem& pr, const std::vector<Complex>& x, double pin, double theta, double phi) {
  const double k = pr.k;
  const double st = std::sin(theta), ct = std::cos(theta);
  const double sp = std::sin(phi), cp = std::cos(phi);
  const bool ground = HasImage(pr.ground);
  if (ground && ct < 0) return 0;  // below the horizon
  const double u = st * cp, v = st * sp;
  const double beta = k * u;
  // The arguments of every element in one vector pass: per element, h+ and
  // h- of each segment of its positive half (M + 1 each), the phases of its
  // nodes -x_0, x_0 .. x_M, and the phase k v y of its position.
  std::size_t count = 0;
  for (const ElementGrid& e : pr.elements) count += 3 * static_cast<std::size_t>(e.unknowns + 1) + 2;
  std::vector<double> arg(count), sines(count), cosines(count);
  std::size_t at = 0;
  for (const ElementGrid& e : pr.elements) {
    for (int c = 0; c <= e.unknowns; ++c) {
      arg[at++] = (k + beta) * e.length[c] / 2;
      arg[at++] = (k - beta) * e.length[c] / 2;
    }
    arg[at++] = -beta * e.x[0];
    for (int c = 0; c <= e.unknowns; ++c) arg[at++] = beta * e.x[c];
    arg[at++] = k * v * e.y;
  }
  SinCos(arg.data(), static_cast<int>(count), sines.data(), cosines.data());
  Complex sum = 0;
  at = 0;
  for (const ElementGrid& e : pr.elements) {
    const int m = e.unknowns;
    const std::size_t segmentsAt = at, phasesAt = at + 2 * static_cast<std::size_t>(m + 1);
    // P, Q and 1 / sin(k l) of segment c.
    auto half = [&](int c, double& p, double& q, double& inverseSin) {
      const std::size_t i = segmentsAt + 2 * static_cast<std::size_t>(c);
      const double l = e.length[c];
      const double hp = arg[i], hm = arg[i + 1];
      const double sincP = Sinc(sines[i], hp), sincM = Sinc(sines[i + 1], hm);
      p = l / 2 * (sines[i] * sincP + sines[i + 1] * sincM);
      q = l / 2 * (cosines[i + 1] * sincM - cosines[i] * sincP);
      inverseSin = e.inverseSin[c];
    };
    double pairs = 0, pairsIm = 0;
    double pl, ql, il;
    half(0, pl, ql, il);
    for (int j = 0; j < m; ++j) {
      double pr_, qr, ir;
      half(j + 1, pr_, qr, ir);
      // exp(j beta lo) (P_l + j Q_l) / sin + exp(j beta hi) (P_r - j Q_r) / sin;
      // lo is node -x_0 (j = 0) or x_(j-1), hi is x_(j+1).
      const std::size_t lo = phasesAt + static_cast<std::size_t>(j), hi = phasesAt + static_cast<std::size_t>(j) + 2;
      const Complex left = Complex(cosines[lo], sines[lo]) * Complex(pl, ql) * il;
      const Complex right = Complex(cosines[hi], sines[hi]) * Complex(pr_, -qr) * ir;
      const double pairShape = 2 * (left + right).real();
      pairs += x[e.offset + j].real() * pairShape;
      pairsIm += x[e.offset + j].imag() * pairShape;
      pl = pr_;
      ql = qr;
      il = ir;
    }
    const std::size_t position = phasesAt + static_cast<std::size_t>(m) + 2;
    sum += Complex(pairs, pairsIm) * Complex(cosines[position], sines[position]);
    at = position + 1;
  }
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
