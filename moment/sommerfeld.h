// The exact ground for horizontal currents at one height: the reflected
// parts of the mixed-potential kernels of an x-directed current over a
// lossy half-space, as Sommerfeld integrals, and their table over the
// horizontal distance for one frequency and height.
//
// Every element of an array lies at the same height h, so source and test
// points are always 2h from each other's image plane: the reflected
// kernels depend on the horizontal distance rho alone.  With the plane-wave
// (TE and TM to z) reflection coefficients of the ground
//   G_TE = (kz0 - kz1) / (kz0 + kz1) = k0^2 (1 - ec) / (kz0 + kz1)^2,
//   G_TM = (kz1 - ec kz0) / (kz1 + ec kz0),
// kz0 = sqrt(k0^2 - kr^2), kz1 = sqrt(ec k0^2 - kr^2) (imaginary parts
// negative), ec = er - j sigma / (omega e0), the field E_x of the reflected
// waves at the source's height is, in the spectral domain, that of the
// mixed potentials
//   E_x = -j omega mu0 G_A + (1 / (j omega e0)) d2/dx2 G_K,
// G = g / (4 pi), with the kernels
//   g_A(rho) = integral_0^inf R_A(kr) exp(-2 j kz0 h) J0(kr rho) kr / (j kz0) dkr,
//   g_K(rho) = the same with R_K,
//   R_A = G_TE,  R_K = (k0^2 G_TE - kz0^2 G_TM) / kr^2
// (the TE and TM parts of the field split along and across the plane of
// incidence, the potentials of K. A. Michalski and J. R. Mosig,
// "Multilayered media Green's functions in integral equation
// formulations", IEEE Trans. AP-45, 1997, formulation C, for one
// interface; the Sommerfeld identity exp(-jkR)/R = integral J0 exp(-j kz
// |z|) kr / (j kz) dkr).  In free space both are 0; over a perfect ground
// both are -exp(-j k0 R')/R', R' = sqrt(rho^2 + 4 h^2): the reversed image.
// The Galerkin impedance of the reflected waves is then
//   Z = j omega mu0 / (4 pi) integral integral f_t f_s g_A
//     + 1 / (4 pi j omega e0) integral integral f_t' f_s' g_K.
//
// R_K tends to its quasi-static value R_inf = -(ec - 1) / (ec + 1) as kr
// grows; without cancellation
//   R_K - R_inf = 2 k0^2 (1 - ec) / ((1 + ec) (kz0 + kz1) (ec kz0 + kz1)),
// so g_K = R_inf exp(-j k0 R') / R' (the quasi-static image, in closed form
// by the Sommerfeld identity) plus an integral of R_K - R_inf, which falls
// as 1/kr^2 like R_A.  The integrals run over kr = k0 sin t on [0, k0] and
// kr = k0 cosh u beyond (which take out the square-root singularity of
// 1/kz0 at kr = k0), in panels graded towards Re k1, the ground's branch
// point, and over the half periods pi/rho of J0 beyond, their partial sums
// summed by Wynn's epsilon algorithm (K. A. Michalski, "Extrapolation
// methods for Sommerfeld integral tails", IEEE Trans. AP-46, 1998).
//
// The far field over such a ground keeps NEC-2's space wave (the Fresnel
// coefficients of the mirror ray) and leaves out the surface wave, as
// NEC-2's far field does.
#pragma once

#include <complex>
#include <vector>

namespace moment {

// The reflected kernels at one horizontal distance.
struct ReflectedKernels {
  std::complex<double> a, k;  // g_A and g_K (1/m)
};

// The ground at one frequency and height.
struct SommerfeldGround {
  double k0 = 0;                      // rad/m
  double height = 0;                  // m, of the currents over the ground
  std::complex<double> permittivity;  // ec
};

// The Sommerfeld integrals themselves, at horizontal distance rho >= 0.
ReflectedKernels ReflectedKernelsAt(const SommerfeldGround& g, double rho);

// The kernels tabulated from rho = 0 to rhoMax for one frequency and
// height: their residues from the closed-form part exp(-j k0 R') / R'
// times (0, R_inf), smooth over the table's grid (dense in asinh(rho / 2h)
// near the source, in steps of a twentieth of the wavelength beyond),
// interpolated by cubic Lagrange polynomials.
struct SommerfeldTable {
  SommerfeldGround ground;
  std::complex<double> quasiStatic;  // R_inf
  double rhoMax = 0;
  double nearStep = 0;  // of s = asinh(rho / 2h) up to sEnd
  double sEnd = 0, rhoEnd = 0;
  double farStep = 0;   // of rho beyond rhoEnd
  int nearNodes = 0;    // of the near grid, the first in rho, a, k; the far grid's follow
  // The residues times R' exp(j k0 R'), at every node.
  std::vector<std::complex<double>> a, k;
  std::vector<double> rho;
};

SommerfeldTable MakeSommerfeldTable(const SommerfeldGround& g, double rhoMax);

// The kernels at rho (0 .. rhoMax) from the table.
ReflectedKernels TableKernels(const SommerfeldTable& t, double rho);

// The same at n distances at once, g_A into a[i] and g_K into k[i]: the
// phases exp(-j k0 R') of all of them in one vector pass (trig.h).
void TableKernels(const SommerfeldTable& t, const double* rho, int n, std::complex<double>* a, std::complex<double>* k);

// J0(x) for x >= 0 (Abramowitz and Stegun 9.4.1 and 9.4.3: within 5e-8).
double BesselJ0(double x);

}  // namespace moment
