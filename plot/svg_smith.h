// A Smith chart of the input impedance over a sweep, normalised to Z0.
//
//   SmithChart s;
//   s.title = "Input impedance"; s.z0Ohm = 50;
//   SmithLocus l{"moment model"};
//   for (...) l.points.push_back({rOhm, xOhm, mhz});
//   s.loci.push_back(l);
//   std::string svg = SmithSvg(s);
//
// The chart is the reflection-coefficient plane G = (z - 1)/(z + 1),
// z = Zin / Z0, inside the unit circle: the circles of constant r and the
// arcs of constant x (labelled in normalised units), the SWR 2:1 circle
// (|G| = 1/3), and each locus as a line through its points.  The locus is
// marked at round frequencies (the nice ticks of its range, about five,
// placed between the sweep's points where they fall between), each written
// beside its mark where it keeps clear of every other text of the chart
// and left out where it cannot; every point reads out its own frequency
// and impedance on hover.
// A point with negative resistance lies outside the unit circle and is
// drawn on its rim.
#pragma once

#include <complex>
#include <optional>
#include <string>
#include <vector>

namespace plot::svg {

struct SmithPoint {
  double rOhm = 0, xOhm = 0;
  double frequencyMHz = 0;
};

struct SmithLocus {
  std::string label;  // legend text
  std::vector<SmithPoint> points;
};

struct SmithChart {
  std::string title;
  std::string subtitle;
  double z0Ohm = 50;
  std::vector<SmithLocus> loci;
};

// The reflection coefficient of R + jX on Z0 (Z0 > 0), none when R, X or
// Z0 is not finite, Z0 is not positive, or Z = -Z0.
std::optional<std::complex<double>> SmithGamma(double rOhm, double xOhm, double z0Ohm);

std::string SmithSvg(const SmithChart& chart);

}  // namespace plot::svg
