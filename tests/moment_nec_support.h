// Running nec2c on the NEC deck of an array and reading its figures, and
// the same figures from the moment model's gain function, for the tests of
// the moment model against NEC-2.
//
// The deck is the one `arrmodel nec` writes (analysis::NecDeck); nec2c gives the
// input impedance and two pattern cuts: the elevation cut at azimuth 0 (phi
// 90 degrees, theta -90 to 90: the front is theta > 0, the back theta < 0)
// and the azimuth cut all round at a take-off angle.  The moment model's
// figures are read off the same cuts at the same one-degree directions, so
// that the two are compared like with like.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/array_file.h"
#include "analysis/nec_export.h"
#include "moment/model.h"

namespace moment_nec {

constexpr double kDeg = 3.14159265358979323846 / 180;

// The figures of one pair of cuts.
struct CutFigures {
  double maxGain = 0;      // dBi, over the elevation cut
  int takeoffDeg = 0;      // elevation of the maximum (0 in free space)
  double frontToBack = 0;  // dB, front against back at the take-off angle
  double frontToRear = 0;  // dB, front against the largest gain of azimuths 90..270
  double beamAzimuth = 0;  // degrees, -3 dB width in the azimuth cut (0: none)
  double beamElevation = 0;
};

// The -3 dB width of the lobe around index `peak` of a cut of gains at
// one-degree steps, the edges by linear interpolation; `wrap` for a cut
// all round.  0 when the gain does not fall 3 dB on both sides.
inline double Beamwidth(const std::vector<double>& g, int peak, bool wrap) {
  const int n = static_cast<int>(g.size());
  const double level = g[peak] - 3;
  auto at = [&](int i) { return wrap ? g[((i % (n - 1)) + (n - 1)) % (n - 1)] : g[i]; };
  auto edge = [&](int dir) -> std::optional<double> {
    for (int s = 1; s < n; ++s) {
      const int i = peak + dir * s;
      if (!wrap && (i < 0 || i >= n)) return std::nullopt;
      if (at(i) < level) {
        const double a = at(i - dir), b = at(i);
        return s - 1 + (a - level) / (a - b);
      }
    }
    return std::nullopt;
  };
  const auto lo = edge(-1), hi = edge(1);
  return lo && hi ? *lo + *hi : 0;
}

// Figures from the elevation cut (181 gains, theta -90..90 at phi 90) and
// the azimuth cut (361 gains, phi 0..360 at the take-off angle).
inline CutFigures Figures(const std::vector<double>& elevation, const std::vector<double>& azimuth, bool freeSpace) {
  CutFigures f;
  // The maximum over the front half (theta 0..90 is elevation 90..0); in
  // free space the cut is symmetric and theta 90 is the boom direction.
  int best = 90;
  for (int i = 90; i <= 180; ++i)
    if (elevation[i] > elevation[best]) best = i;
  f.maxGain = elevation[best];
  f.takeoffDeg = freeSpace ? 0 : 180 - best;
  const int front = 90;  // phi 90 in the azimuth cut
  f.frontToBack = azimuth[front] - azimuth[270];
  double rear = -1e9;
  for (int i = 180; i <= 360; ++i) rear = std::max(rear, azimuth[i]);
  rear = std::max(rear, azimuth[0]);
  f.frontToRear = azimuth[front] - rear;
  f.beamAzimuth = Beamwidth(azimuth, front, true);
  f.beamElevation = Beamwidth(elevation, best, false);
  return f;
}

struct NecFigures {
  std::complex<double> zin;
  CutFigures cuts;
  std::vector<double> elevation, azimuth;
};

// The output of a command, or "" when it failed.
inline std::string RunCommand(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  std::size_t got;
  while ((got = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, got);
  if (pclose(p) != 0) return {};
  return out;
}

// Runs nec2c on a deck in a scratch folder; returns its output file.
inline std::string RunNec2c(const std::string& deck) {
  namespace fs = std::filesystem;
  std::string tmpl = (fs::temp_directory_path() / "momentnec-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) return {};
  const fs::path dir(tmpl);
  { std::ofstream(dir / "D.NEC") << deck; }
  RunCommand("/usr/bin/nec2c -i" + (dir / "D.NEC").string() + " -o" + (dir / "D.OUT").string() + " > /dev/null 2>&1");
  std::ifstream in(dir / "D.OUT");
  std::stringstream ss;
  ss << in.rdbuf();
  fs::remove_all(dir);
  return ss.str();
}

// The input impedance and the two pattern blocks (total gain in dB) of an
// nec2c output.  NEC writes -999.99 for a null.
inline bool ParseNecOutput(const std::string& text, std::complex<double>& zin, std::vector<std::vector<double>>& cuts) {
  std::vector<std::string> lines;
  std::stringstream ss(text);
  for (std::string l; std::getline(ss, l);) lines.push_back(l);
  bool haveZ = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!haveZ && lines[i].find("ANTENNA INPUT PARAMETERS") != std::string::npos && i + 3 < lines.size()) {
      std::stringstream f(lines[i + 3]);
      std::vector<std::string> w;
      for (std::string x; f >> x;) w.push_back(x);
      if (w.size() < 8) return false;
      zin = {std::stod(w[6]), std::stod(w[7])};
      haveZ = true;
    } else if (lines[i].find("RADIATION PATTERNS") != std::string::npos) {
      while (i < lines.size() && lines[i].find("DEGREES") == std::string::npos) ++i;
      std::vector<double> g;
      for (++i; i < lines.size(); ++i) {
        std::stringstream f(lines[i]);
        std::vector<std::string> w;
        for (std::string x; f >> x;) w.push_back(x);
        if (w.size() < 5) break;
        try {
          g.push_back(std::stod(w[4]));
        } catch (...) {
          break;
        }
      }
      cuts.push_back(g);
    }
  }
  return haveZ && cuts.size() == 2;
}

// nec2c's figures for an array at K segments, the azimuth cut at the
// given take-off angle (the elevation cut gives nec2c's own take-off).
// nec2c on the deck of the array with its extended thin-wire kernel (an EK
// card after GE: NEC-2 theory manual, part I, section 2; the reduced kernel
// parts from the answer on segments shorter than a few radii); segments 0:
// the moment model's own counts.
inline std::optional<NecFigures> NecOf(const base::ArraySpec& spec, int segments, bool freeSpace, int takeoffDeg,
                                       double refinement = 1) {
  analysis::NecOptions o;
  o.segments = segments;
  o.refinement = refinement;
  o.takeoffDeg = freeSpace ? 0 : takeoffDeg;
  std::complex<double> z;
  std::vector<std::vector<double>> cuts;
  std::string deck = analysis::NecDeck(spec, "TEST", o);
  if (deck.find("\nEK") == std::string::npos) {
    const std::size_t ge = deck.find("\nGE ");
    if (ge != std::string::npos) deck.insert(deck.find('\n', ge + 1) + 1, "EK\n");
  }
  if (!ParseNecOutput(RunNec2c(deck), z, cuts)) return std::nullopt;
  NecFigures r;
  r.zin = z;
  r.elevation = cuts[0];
  r.azimuth = cuts[1];
  if (r.elevation.size() != 181 || r.azimuth.size() != 361) return std::nullopt;
  r.cuts = Figures(r.elevation, r.azimuth, freeSpace);
  return r;
}

// True when the deck of the array has no ground cards (the ground counts
// as free space).
inline bool DeckIsFreeSpace(const base::ArraySpec& s) { return s.conductivity == 0 && s.dielectricConstant == 1; }

// The moment model's array for the geometry of a deck.
inline moment::Array MomentArray(const base::ArraySpec& s) {
  moment::Array a;
  a.array.frequencyMHz = s.frequencyMHz;
  a.array.elements = base::StraightElements(s.position, s.length, s.diameterCm);
  a.fedElement = s.elementCount > 1 ? 1 : 0;
  if (DeckIsFreeSpace(s)) a.array.ground = base::FreeSpace{};
  else a.array.ground = base::ReflectionGround{s.conductivity, s.dielectricConstant};
  a.array.heightM = s.height;
  return a;
}

// The moment model's two cuts at the directions of the deck's cuts.
inline void MomentCuts(const moment::Array& a, const moment::Result& r, int takeoffDeg,
                       std::vector<double>& elevation, std::vector<double>& azimuth) {
  std::vector<std::pair<double, double>> dirs;
  for (int t = -90; t <= 90; ++t) dirs.push_back({t * kDeg, 90 * kDeg});
  const double theta = (90 - takeoffDeg) * kDeg;
  for (int p = 0; p <= 360; ++p) dirs.push_back({theta, p * kDeg});
  const std::vector<double> g = moment::Gains(a, r, dirs);
  elevation.assign(g.begin(), g.begin() + 181);
  azimuth.assign(g.begin() + 181, g.end());
  // theta < 0 at phi 90 is theta > 0 at phi 270: Gains takes it as given,
  // the sines and cosines do the rest.
}

// A spec as the deck writer takes it.
inline base::ArraySpec Spec(double mhz, double sigma, double epsr, double height, std::vector<double> pos,
                                 std::vector<double> len, std::vector<double> diaCm) {
  base::ArraySpec s;
  s.frequencyMHz = mhz;
  s.conductivity = sigma;
  s.dielectricConstant = epsr;
  s.height = height;
  s.elementCount = static_cast<std::int16_t>(pos.size());
  s.position = std::move(pos);
  s.length = std::move(len);
  s.diameterCm = std::move(diaCm);
  return s;
}

}  // namespace moment_nec
