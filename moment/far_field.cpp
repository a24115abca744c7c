#include "moment/far_field.h"

#include <cmath>
#include <memory>
#include <vector>

#include "moment/trig.h"

namespace moment {

namespace {

double Sinc(double z) { return z == 0 ? 1 : std::sin(z) / z; }

}  // namespace

double GainRatio(const Problem& pr, const std::vector<Complex>& x, double pin, double theta, double phi) {
  const double k = pr.k;
  const double st = std::sin(theta), ct = std::cos(theta);
  const double sp = std::sin(phi), cp = std::cos(phi);
  const bool ground = HasImage(pr.ground);
  if (ground && ct < 0) return 0;  // below the horizon
  const double u = st * cp, v = st * sp;
  // The sines and cosines of every element, in vector passes: per element
  // p, a = k d / 2, a u, k d and the phase k v y of its position.
  const int n = static_cast<int>(pr.elements.size());
  // On the stack for arrays of up to 64 elements.
  constexpr int kStackElements = 64;
  double stack[10 * kStackElements];
  std::unique_ptr<double[]> heap;
  if (n > kStackElements) heap = std::make_unique_for_overwrite<double[]>(10 * static_cast<std::size_t>(n));
  double *arg = heap ? heap.get() : stack, *sinArg = arg + 4 * n, *cosArg = arg + 8 * n;
  for (int p = 0; p < n; ++p) {
    const ElementGrid& e = pr.elements[p];
    const double a = k * e.delta / 2;
    arg[p] = a * u;
    arg[n + p] = k * v * e.y;
    arg[2 * n + p] = a;
    arg[3 * n + p] = k * e.delta;
  }
  SinCos(arg, 2 * n, sinArg, cosArg);
  Sin(arg + 2 * n, 2 * n, sinArg + 2 * n);
  Complex sum = 0;
  for (int p = 0; p < n; ++p) {
    const ElementGrid& e = pr.elements[p];
    const double a = arg[2 * n + p];
    // With s = sin(a u), c = cos(a u): cos(k u d) = 1 - 2 s^2, and
    // cos(k u d) - cos(k d) = 2 (sin^2 a - s^2), so the first form costs
    // one sine and cosine per element and direction; within 1e-6 of the
    // axis, where it loses digits, the sinc form holds.
    const double s = sinArg[p], c0 = cosArg[p];
    const double sinKd = sinArg[3 * n + p];
    double shape;
    if (1 - u * u > 1e-6) {
      const double sa = sinArg[2 * n + p];
      shape = 4 * (sa * sa - s * s) / (k * (1 - u * u) * sinKd);
    } else {
      shape = 4 * a * a * Sinc(a * (1 + u)) * Sinc(a * (1 - u)) / (k * sinKd);
    }
    // The mirror pair (x_j, -x_j) of one amplitude: 2 cos(k u x_j), with
    // x_j = (j + 1/2) d, by the recurrence cos((j+1) t + t/2) =
    // 2 cos t cos(j t + t/2) - cos((j-1) t + t/2), t = k u d.
    const double twoCos = 2 * (1 - 2 * s * s);
    double c = c0, before = c;
    Complex pairs = 0;
    for (int j = 0; j < e.unknowns; ++j) {
      pairs += x[e.offset + j] * (2 * c);
      const double next = twoCos * c - before;
      before = c;
      c = next;
    }
    sum += pairs * shape * Complex(cosArg[n + p], sinArg[n + p]);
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
