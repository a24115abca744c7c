// A whole-process run of the moment model for the speed comparison with
// nec2c (bench/moment_vs_nec2c.sh): reads an array file, solves it and
// computes the gains of the two pattern cuts of the NEC deck (181 + 361
// directions), once or for a sweep of frequencies like NEC's FR card.
//
//   moment_run ARRAY [--threads N] [--segments K] [--sweep COUNT FROM_MHZ STEP_MHZ] [--sommerfeld]
//
// (--sommerfeld: the exact ground of the moment model, for nec2c's GN 2.)
// Prints the input impedance and the largest gain of each frequency.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "moment/model.h"
#include "platform/heap.h"
#include "platform/parallel.h"
#include "base/fault.h"

namespace mm = moment;

namespace {

std::vector<double> Numbers(const std::string& line) {
  std::vector<double> v;
  std::stringstream ss(line);
  for (std::string item; std::getline(ss, item, ',');) v.push_back(std::atof(item.c_str()));
  return v;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "Usage: moment_run ARRAY [--threads N] [--segments K] [--sweep COUNT FROM_MHZ STEP_MHZ] [--sommerfeld]\n");
    return 2;
  }
  int threads = 0, count = 1, segments = 0;
  bool sommerfeld = false;
  double step = 0, from = 0;
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--threads" && i + 1 < argc) threads = std::atoi(argv[++i]);
    else if (a == "--segments" && i + 1 < argc) segments = std::atoi(argv[++i]);
    else if (a == "--sommerfeld") sommerfeld = true;
    else if (a == "--sweep" && i + 3 < argc)
      count = std::atoi(argv[i + 1]), from = std::atof(argv[i + 2]), step = std::atof(argv[i + 3]), i += 3;
  }
  platform::KeepFreedMemory();  // the programs' settings of the heap and the threads
  platform::SetThreadLimit(threads);
  platform::StartThreads();
  std::ifstream in(argv[1]);
  std::string l1, l2, l3, l4;
  std::getline(in, l1), std::getline(in, l2), std::getline(in, l3), std::getline(in, l4);
  const std::vector<double> head = Numbers(l1);
  if (head.size() < 5) {
    std::fprintf(stderr, "Error: %s is no array file\n", argv[1]);
    return 1;
  }
  mm::Array a;
  a.array.frequencyMHz = head[0];
  a.array.ground = base::GroundOfItems(head[1], head[2]);
  a.array.heightM = head[3];
  a.array.elements = base::StraightElements(Numbers(l2), Numbers(l3), Numbers(l4));
  a.fedElement = a.array.elements.size() > 1 ? 1 : 0;
  if (sommerfeld) a.groundModel = mm::GroundModel::Sommerfeld;

  constexpr double deg = 3.14159265358979323846 / 180;
  std::vector<std::pair<double, double>> dirs;
  for (int t = -90; t <= 90; ++t) dirs.push_back({t * deg, 90 * deg});
  for (int p = 0; p <= 360; ++p) dirs.push_back({90 * deg, p * deg});

  // The frequencies of a sweep are independent: one analysis per thread.
  std::vector<mm::Result> results(count);
  std::vector<double> best(count);
  const double f0 = count > 1 ? from : a.array.frequencyMHz;
  try {
    auto body = [&](int i) {
      mm::Array ai = a;
      ai.array.frequencyMHz = f0 + i * step;
      results[i] = mm::Analyse(ai, {segments});
      const std::vector<double> g = mm::Gains(ai, results[i], dirs);
      best[i] = -999;
      for (double v : g) best[i] = std::max(best[i], v);
    };
    if (count == 1) {
      body(0);
    } else {
      platform::ParallelForAll(count, body);
    }
  } catch (const base::ProgramFault& f) {
    std::fprintf(stderr, "%s\n", f.Message().c_str());
    return 1;
  }
  for (int i = 0; i < count; ++i)
    std::printf("%.6f MHz  Zin %.3f %+.3fj  max gain %.3f dBi\n", f0 + i * step, results[i].zin.real(),
                results[i].zin.imag(), best[i]);
  return 0;
}
