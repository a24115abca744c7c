// The Galerkin system of the moment model: the geometry of the segmented
// elements and the impedance matrix of their even PWS bases.
//
// Element p of K segments (K odd) of length d_p = L_p / K has its nodes at
// x_i = (i - K/2) d_p, i = 0..K.  Its unknowns are the amplitudes of the
// (K-1)/2 mirror pairs g_j = f(x - x_j) + f(x + x_j), x_j = (j + 1/2) d_p,
// j = 0..(K-3)/2, of PWS bases f of spacing d_p.  Testing with the bases of
// the positive half only is the even part of the full Galerkin system
// (every element is symmetric about x = 0, the ground too), so
//   A[(p,j),(q,l)] = Z(f_pj, f_ql) + Z(f_pj, f_q(-l)),
// a complex symmetric matrix (reciprocity).
#pragma once

#include <Eigen/Dense>
#include <vector>

#include "moment/ground.h"
#include "moment/kernel.h"

namespace moment {

// The end faces of an element (flat ends of tubing) carry charge that the
// thin-wire current, vanishing at the very end, leaves out.  They are taken
// in as a tube of equal surface: a disc of radius a has the area pi a^2 of
// a tube of length a/2, so each element is expanded over its length plus
// one radius (a/2 at each end), the current vanishing at the rim of that
// equivalent tube.  Without it the elements resonate about 0.7 % higher in
// frequency than with it (README.md, "Accuracy").
struct ElementGrid {
  double y = 0;       // m, boom position
  double delta = 0;   // m, segment length: (L + a) / K
  double radius = 0;  // m
  int segments = 0;   // K_p, odd: the segments of the current expansion
  int unknowns = 0;   // (K_p - 1) / 2
  int offset = 0;     // index of its first unknown
};


struct Problem {
  double k = 0;          // rad/m
  int fed = 0;
  double gapWidth = 0;   // m, of the source gap at the centre of the fed element
  int unknowns = 0;      // all elements
  std::vector<ElementGrid> elements;
  GroundStage ground;  // prepared for the frequency
};

// The problem of a validated array (Analyse checks the input first): the
// segments of every element and the width of the source gap.
Problem MakeProblem(const Array& a, const std::vector<int>& segments, double gapWidth);

// Gauss points per test segment for the field of a wire rho away, for test
// segments of length d: more as the kernel gets sharper on their scale.
int TestOrder(double rho, double d);

// The block of A for test element p and source element q, M_p x M_q
// (row j = test basis, column l = source pair), row-major into out: the
// direct interaction (p != q) or, with `image`, the interaction with the
// image of q in the ground (zero in free space).  Its stages: the kernel
// table of the pair (kernel_table.h), the ground's weighing of an
// image table (ground.h), the Galerkin sums over the table.
void MutualBlock(const Problem& pr, int p, int q, bool image, Complex* out);

// The direct block of an element with itself (reduced kernel, rho = radius).
void SelfBlock(const Problem& pr, int p, Complex* out);

// The whole matrix, the blocks computed on the analysis threads.
Eigen::MatrixXcd AssembleMatrix(const Problem& pr);

// Right-hand side for 1 V across the gap of the fed element (width w,
// centred): the reaction of the uniform gap field 1/w with each test basis,
// the integral over |x| < w/2 of f dx / w, in closed form.  The gap current
// b . x (both halves) is then the current averaged over the gap.
Eigen::VectorXcd SourceVector(const Problem& pr);

}  // namespace moment
