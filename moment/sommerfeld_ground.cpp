// The image blocks of the exact ground.
#include "moment/sommerfeld_ground.h"

#include <Eigen/Dense>
#include <cmath>

#include "moment/assembly.h"
#include "moment/kernel.h"

namespace moment {

SommerfeldGroundStage PrepareSommerfeldGround(const ReflectionGround& fresnel, double k0, double height, double rhoMax) {
  SommerfeldGroundStage g;
  g.fresnel = fresnel;
  g.table = std::make_shared<const SommerfeldTable>(MakeSommerfeldTable({k0, height, fresnel.permittivity}, rhoMax));
  return g;
}

namespace {

constexpr int kPoints = 4;  // Gauss points per segment

// A PWS basis's value and slope at x.
void BasisAt(double k, const Basis& b, double x, double& f, double& df) {
  f = df = 0;
  if (x > b.lo && x <= b.mid) {
    const double s = std::sin(k * (b.mid - b.lo));
    f = std::sin(k * (x - b.lo)) / s;
    df = k * std::cos(k * (x - b.lo)) / s;
  } else if (x > b.mid && x < b.hi) {
    const double s = std::sin(k * (b.hi - b.mid));
    f = std::sin(k * (b.hi - x)) / s;
    df = -k * std::cos(k * (b.hi - x)) / s;
  }
}

// Test points: the segments of the positive half (the centre one first),
// each test basis alone.  Source points: every segment of the element,
// each unknown the pair of a basis and its mirror.
BasisPoints PointsOf(double k, const ElementGrid& e, bool pairs) {
  const GaussRule& g = Gauss(kPoints);
  BasisPoints p;
  std::vector<std::pair<double, double>> segments;  // from, to
  for (int c = 0; c <= e.unknowns; ++c) segments.push_back({c == 0 ? -e.x[0] : e.x[c - 1], e.x[c]});
  if (pairs)
    for (int c = 1; c <= e.unknowns; ++c) segments.push_back({-e.x[c], -e.x[c - 1]});
  std::vector<double> weight;
  for (const auto& [from, to] : segments)
    for (int i = 0; i < kPoints; ++i) {
      p.x.push_back((from + to) / 2 + (to - from) / 2 * g.x[i]);
      weight.push_back(g.w[i] * (to - from) / 2);
    }
  const int n = static_cast<int>(p.x.size());
  p.value = Eigen::MatrixXd::Zero(e.unknowns, n);
  p.slope = Eigen::MatrixXd::Zero(e.unknowns, n);
  for (int u = 0; u < e.unknowns; ++u) {
    const Basis b = BasisOf(e, u), m = Mirror(b);
    for (int i = 0; i < n; ++i) {
      double f, df;
      BasisAt(k, b, p.x[i], f, df);
      if (pairs) {
        double fm, dfm;
        BasisAt(k, m, p.x[i], fm, dfm);
        f += fm;
        df += dfm;
      }
      p.value(u, i) = f * weight[i];
      p.slope(u, i) = df * weight[i];
    }
  }
  return p;
}

}  // namespace

ImagePoints ImagePointsOf(double k0, const ElementGrid& e) { return {PointsOf(k0, e, false), PointsOf(k0, e, true)}; }

void SommerfeldImageBlock(const SommerfeldGroundStage& g, double k0, const ImagePoints& t, const ImagePoints& s, double dy,
                          std::complex<double>* out) {
  const BasisPoints &tp = t.test, &sp = s.source;
  const int mt = static_cast<int>(tp.value.rows()), ms = static_cast<int>(sp.value.rows());
  const int nt = static_cast<int>(tp.x.size()), ns = static_cast<int>(sp.x.size());
  Eigen::MatrixXcd ga(nt, ns), gk(nt, ns);
  for (int a = 0; a < nt; ++a)
    for (int b = 0; b < ns; ++b) {
      const double dx = tp.x[a] - sp.x[b];
      const ReflectedKernels r = TableKernels(*g.table, std::sqrt(dx * dx + dy * dy));
      ga(a, b) = r.a;
      gk(a, b) = r.k;
    }
  const Eigen::MatrixXcd va = tp.value.cast<std::complex<double>>() * ga * sp.value.transpose().cast<std::complex<double>>();
  const Eigen::MatrixXcd vk = tp.slope.cast<std::complex<double>>() * gk * sp.slope.transpose().cast<std::complex<double>>();
  const std::complex<double> vector(0, k0 * kEta0 / (4 * kPi)), scalar(0, -kEta0 / (4 * kPi * k0));
  for (int j = 0; j < mt; ++j)
    for (int l = 0; l < ms; ++l) out[j * ms + l] = vector * va(j, l) + scalar * vk(j, l);
}

}  // namespace moment
