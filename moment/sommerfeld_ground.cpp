// The image blocks of the exact ground.
#include "moment/sommerfeld_ground.h"

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <deque>
#include <mutex>
#include <utility>
#include <vector>

#include "moment/assembly.h"
#include "moment/kernel.h"

namespace moment {

namespace {

constexpr std::size_t kKeptTables = 8;

struct KeptTable {
  double k0, height, rhoMax;
  std::complex<double> permittivity;
  std::shared_ptr<const SommerfeldTable> table;
};

std::mutex g_keptLock;
std::deque<KeptTable> g_kept;  // the newest first

}  // namespace

SommerfeldGroundStage PrepareSommerfeldGround(const ReflectionGround& fresnel, double k0, double height, double rhoMax) {
  SommerfeldGroundStage g;
  g.fresnel = fresnel;
  auto same = [&](const KeptTable& t) {
    return t.k0 == k0 && t.height == height && t.rhoMax == rhoMax && t.permittivity == fresnel.permittivity;
  };
  {
    const std::lock_guard<std::mutex> hold(g_keptLock);
    for (const KeptTable& t : g_kept)
      if (same(t)) {
        g.table = t.table;
        return g;
      }
  }
  // Made outside the lock (its nodes on the analysis threads); two threads
  // that make one table at once make the same.
  g.table = std::make_shared<const SommerfeldTable>(MakeSommerfeldTable({k0, height, fresnel.permittivity}, rhoMax));
  const std::lock_guard<std::mutex> hold(g_keptLock);
  if (std::none_of(g_kept.begin(), g_kept.end(), same)) {
    g_kept.push_front({k0, height, rhoMax, fresnel.permittivity, g.table});
    if (g_kept.size() > kKeptTables) g_kept.pop_back();
  }
  return g;
}

namespace {

// Gauss points per segment: with 4 or 8, Zin and the gain of Yagis 0.02 to
// 0.3 wavelengths up move by under 1e-6 (the kernels vary over 2h, a
// segment or two at the lowest heights, and the bases are sines).
constexpr int kPoints = 2;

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
  p.support.resize(e.unknowns);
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
      if (f != 0 || df != 0) p.support[u].push_back({i, f * weight[i], df * weight[i]});
    }
  }
  return p;
}

}  // namespace

ImagePoints ImagePointsOf(double k0, const ElementGrid& e) { return {PointsOf(k0, e, false), PointsOf(k0, e, true)}; }

void SommerfeldImageBlock(const SommerfeldGroundStage& g, double k0, const ImagePoints& t, const ImagePoints& s, double dy,
                          std::complex<double>* out) {
  const BasisPoints &tp = t.test, &sp = s.source;
  const int mt = static_cast<int>(tp.support.size()), ms = static_cast<int>(sp.support.size());
  const int nt = static_cast<int>(tp.x.size()), ns = static_cast<int>(sp.x.size());
  // The kernels at every pair of points, all looked up at once, column by
  // column of (test point, source point).
  thread_local std::vector<double> rho;
  thread_local std::vector<std::complex<double>> ga, gk, ta, tk;
  const int n = nt * ns;
  rho.resize(n);
  ga.resize(n);
  gk.resize(n);
  for (int b = 0; b < ns; ++b)
    for (int a = 0; a < nt; ++a) {
      const double dx = tp.x[a] - sp.x[b];
      rho[b * nt + a] = std::sqrt(dx * dx + dy * dy);
    }
  TableKernels(*g.table, rho.data(), n, ga.data(), gk.data());
  // The sums over the source points of each source unknown, at every test
  // point (T[l nt + a]), then over the test points of each test basis.
  ta.assign(static_cast<std::size_t>(ms) * nt, 0.0);
  tk.assign(static_cast<std::size_t>(ms) * nt, 0.0);
  for (int l = 0; l < ms; ++l) {
    std::complex<double>*sa = &ta[static_cast<std::size_t>(l) * nt], *sk = &tk[static_cast<std::size_t>(l) * nt];
    for (const BasisWeight& w : sp.support[l]) {
      const std::complex<double>*ca = &ga[static_cast<std::size_t>(w.point) * nt], *ck = &gk[static_cast<std::size_t>(w.point) * nt];
      for (int a = 0; a < nt; ++a) {
        sa[a] += w.value * ca[a];
        sk[a] += w.slope * ck[a];
      }
    }
  }
  const std::complex<double> vector(0, k0 * kEta0 / (4 * kPi)), scalar(0, -kEta0 / (4 * kPi * k0));
  for (int j = 0; j < mt; ++j)
    for (int l = 0; l < ms; ++l) {
      const std::complex<double>*sa = &ta[static_cast<std::size_t>(l) * nt], *sk = &tk[static_cast<std::size_t>(l) * nt];
      std::complex<double> va = 0, vk = 0;
      for (const BasisWeight& w : tp.support[j]) {
        va += w.value * sa[w.point];
        vk += w.slope * sk[w.point];
      }
      out[j * ms + l] = vector * va + scalar * vk;
    }
}

}  // namespace moment
