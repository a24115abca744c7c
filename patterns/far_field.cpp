// Far-field gain of a horizontal array over a flat lossy ground.
//
// Every element is a horizontal wire parallel to the x axis at y = y_m and
// height H; the boom is the y axis and the front of the array is +y.  A
// direction is given by its zenith angle theta and its spherical azimuth phi
// (from +x towards +y).  The field of each element is its element factor
// times its pattern current; the direct ray and the ray reflected by the
// ground (Fresnel coefficients for the two polarisations) are combined per
// field component, and the power is normalised to the input power.
//
// Terms of one formula are evaluated in extended precision and rounded to
// 64 bits where a value is stored (base/numeric.h).
#include "patterns/far_field.h"

#include <cmath>

#include "base/numeric.h"
#include "platform/parallel.h"

namespace patterns {

using emf::ComplexMultiply;
using emf::ReflectionCoefficients;
using emf::ReflectionResult;
using base::ext;
using base::store;

namespace {

// |I_fed|^2, the squared current of the fed element, as a stored double.
double FedCurrentSquared(const PatternInputs& in) {
  const Complex fed = in.baseCurrent[in.elementCount > 1 ? 1 : 0];
  return store(ext(fed.re) * fed.re + ext(fed.im) * fed.im);
}

// The power put into the array, Rin |I_fed|^2 / 2, for the 1 V drive: a term
// of the gain formula, kept in extended precision.
ext InputPower(const PatternInputs& in) { return ext(in.inputResistance) * FedCurrentSquared(in) / 2; }

}  // namespace

double ElementFactor(double kh, ext cosKh, double u, double w) {
  if (w != 0) return store((base::Cos(ext(kh) * u) - cosKh) / w);
  return store(ext(kh) * base::Sin(ext(kh)) / 2);
}

namespace {

// The part of an element's field that is the same in every direction: its
// electrical half-length kh and cos(kh).
struct ElementTerms {
  double kh;
  ext cosKh;
};

std::vector<ElementTerms> ElementTermsOf(const PatternInputs& in) {
  std::vector<ElementTerms> terms;
  for (int m = 0; m < in.elementCount; ++m) {
    const double kh = store(ext(in.length[m]) * in.wavenumber / 2);
    terms.push_back({kh, base::Cos(ext(kh))});
  }
  return terms;
}

double GainWithTerms(const PatternInputs& in, const std::vector<ElementTerms>& terms, double theta, double phi);

}  // namespace

bool PatternDefined(const PatternInputs& in) {
  if (in.elementCount < 1 || static_cast<int>(in.baseCurrent.size()) < in.elementCount) return false;
  if (!(in.inputResistance > 0)) return false;
  const double p = store(InputPower(in));
  return p > 0 && std::isfinite(p);
}

double FarFieldGain(const PatternInputs& in, double theta, double phi) {
  return GainWithTerms(in, ElementTermsOf(in), theta, phi);
}

namespace {

double GainWithTerms(const PatternInputs& in, const std::vector<ElementTerms>& terms, double theta, double phi) {
  const ext inputPower = InputPower(in);

  const ext sinTheta = base::Sin(ext(theta));
  const ext cosTheta = base::Cos(ext(theta));
  const ext sinPhi = base::Sin(ext(phi));
  const ext cosPhi = base::Cos(ext(phi));
  const double u = store(cosPhi * sinTheta);
  const double w = store(1 - ext(u) * u);

  // Array sum of the element fields with their path phases along the boom.
  const double k = in.wavenumber;
  Complex sum{0, 0};
  for (int m = 0; m < in.elementCount; ++m) {
    const double f = ElementFactor(terms[m].kh, terms[m].cosKh, u, w);
    const double psi = store(ext(in.position[m]) * k * sinTheta * sinPhi);
    const Complex phase{store(base::Cos(ext(psi))), store(base::Sin(ext(psi)))};
    const Complex t = ComplexMultiply(in.patternCurrent[m], phase);
    sum.re = store(sum.re + ext(f) * t.re);
    sum.im = store(sum.im + ext(f) * t.im);
  }
  const double s2 = store(ext(sum.re) * sum.re + ext(sum.im) * sum.im);

  // Direct and ground-reflected rays, delayed by delta, for each component.
  const ReflectionResult r = ReflectionCoefficients(theta, in.ground);
  const double rhAbs = store(std::sqrt(ext(r.rhMag2)));
  const double rvAbs = store(std::sqrt(ext(r.rvMag2)));
  const double delta = store((ext(in.electricalHeight) * 2) * cosTheta);

  const double pTheta = store(cosTheta * cosTheta * cosPhi * cosPhi *
                              (r.rvMag2 + ext(1) -
                               2 * ext(rvAbs) * base::Cos(ext(r.rvPhase) - delta)));
  const double pPhi = store(sinPhi * sinPhi *
                            (r.rhMag2 + ext(1) +
                             2 * ext(rhAbs) * base::Cos(ext(r.rhPhase) - delta)));

  // Without a positive input power there is no gain to speak of; the caller
  // checks PatternDefined first, this only keeps the routine total.
  if (!(inputPower > 0)) return kNullGainDb;
  const double g = store((120 * ext(s2) * (ext(pPhi) + pTheta)) / inputPower);
  // An exact null (or a power ratio rounded to zero or below) has no
  // logarithm: it gets a very low finite gain, which the pattern floor raises.
  if (!(g > 0)) return kNullGainDb;
  return store(10 * base::Log10(ext(g)));
}

}  // namespace

std::vector<double> DirectionGains(const PatternInputs& in, const std::vector<Direction>& directions) {
  // The directions are independent: they are computed on the analysis
  // threads, and one that did not run clean is computed again here, in
  // order, so that its fault shows as in a serial run.
  std::vector<double> gains(directions.size());
  const std::vector<ElementTerms> terms = ElementTermsOf(in);
  platform::ParallelForAll(static_cast<int>(directions.size()), [&](int i) {
    gains[i] = GainWithTerms(in, terms, directions[i].first, directions[i].second);
  });
  return gains;
}

}  // namespace patterns
