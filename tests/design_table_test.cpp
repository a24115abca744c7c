// The stock design table: scaling of the reference set, the approximate boom
// lengths and the height limit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "design/design_table.h"
#include "base/number_text.h"
#include "tests/test_support.h"

namespace {

using design::BuildDesign;
using design::BuildDesignInMetres;
using design::ScaleForFrequency;

// Compares at seven significant digits instead of raw float bits. Only the first count entries are
// read, so count must not exceed kReferenceElements; a 12-element design leaves the rest of the
// array out of the comparison.
std::vector<std::string> Texts(const std::array<float, design::kReferenceElements>& v, int count) {
  std::vector<std::string> out;
  for (int k = 0; k < count; ++k) out.push_back(base::NumberText(v[k], 7));
  return out;
}

// The expected numbers follow from the 222 MHz reference: 299.8 / 146 gives 2.053425 m, and the
// factor 222 / 146 = 1.520548 turns the .47625 cm diameter into .724161 cm. In the same way a
// reference position of 204 mm becomes .3101918 m.
TEST(DesignTable, Design1At146MHz) {
  testing_support::ScopedFpTraps traps;  // as the programs run
  design::DesignScale s = ScaleForFrequency(146);
  EXPECT_EQ(base::NumberText(s.wavelength, 7), " 2.053425");
  EXPECT_EQ(base::NumberText(s.referenceWavelength, 7), " 1.35045");
  EXPECT_EQ(base::NumberText(s.diameterCm, 7), " .724161");

  design::Design d = BuildDesignInMetres(1, s);
  EXPECT_EQ(d.elementCount, 12);
  EXPECT_EQ(d.diameterCm, s.diameterCm);
  EXPECT_EQ(Texts(d.position, 12),
            (std::vector<std::string>{" 0", " .3101918", " .444", " .6842465", " 1.015726", " 1.426274", " 1.902206",
                                      " 2.435918", " 3.018288", " 3.641712", " 4.30163", " 4.991959"}));
  EXPECT_EQ(Texts(d.length, 12),
            (std::vector<std::string>{" 1.02789", " .9837945", " .9473014", " .9244932", " .9032055", " .7557123",
                                      " .8834383", " .8758357", " .8712739", " .8651918", " .8591096", " .854548"}));
}

// At 222 MHz the factor is 1, so the result must be the reference table itself, with millimetres
// divided by 1000. Comparing as text absorbs last-bit differences between the float result and the
// double quotient.
TEST(DesignTable, ReferenceFrequencyGivesTheReferenceMillimetresAsMetres) {
  testing_support::ScopedFpTraps traps;  // as the programs run
  design::DesignScale s = ScaleForFrequency(222);
  EXPECT_EQ(base::NumberText(s.diameterCm, 7), " .47625");
  design::Design d = BuildDesignInMetres(11, s);
  ASSERT_EQ(d.elementCount, 22);
  for (int k = 0; k < 22; ++k) {
    SCOPED_TRACE(k + 1);
    EXPECT_EQ(base::NumberText(d.position[k], 7), base::NumberText(design::ReferenceArray[k].positionMm / 1000.0, 7));
    EXPECT_EQ(base::NumberText(d.length[k], 7), base::NumberText(design::ReferenceArray[k].lengthMm / 1000.0, 7));
  }
}

// Design 1 has 12 elements, so indexes 12 to 21 must still hold the values in wavelengths that
// BuildDesign leaves there.
TEST(DesignTable, OnlyTheFirstNElementsAreScaledToMetres) {
  testing_support::ScopedFpTraps traps;  // as the programs run
  design::DesignScale s = ScaleForFrequency(146);
  design::Design inWavelengths = BuildDesign(1, s);
  design::Design d = BuildDesignInMetres(1, s);
  // The last element in use does change, which shows that the scaling reaches index 11 and that
  // the equalities below do not hold merely because nothing was scaled.
  EXPECT_NE(d.length[11], inWavelengths.length[11]);
  for (int k = 12; k < 22; ++k) {
    EXPECT_EQ(d.position[k], inWavelengths.position[k]);
    EXPECT_EQ(d.length[k], inWavelengths.length[k]);
  }
}

// From element 3 on, the director number is the element number less two, so 22 gives D20. The
// driven element's label carries a trailing blank.
TEST(DesignTable, Labels) {
  testing_support::ScopedFpTraps traps;  // as the programs run
  EXPECT_EQ(design::ElementLabel(1), "(REF)");
  EXPECT_EQ(design::ElementLabel(2), "(DE) ");
  EXPECT_EQ(design::ElementLabel(3), "(D1)");
  EXPECT_EQ(design::ElementLabel(12), "(D10)");
  EXPECT_EQ(design::ElementLabel(22), "(D20)");
  design::Design d = BuildDesign(11, ScaleForFrequency(146));
  // Must hold before labels[21] is read.
  ASSERT_EQ(d.labels.size(), 22u);
  EXPECT_EQ(d.labels[21], "(D20)");
}

// Lengths are shown to five digits: design 1 is 2.4 wavelengths, and 2.4 x 2.053425 = 4.9282. It
// is an approximation, as the last element really stands at 4.991959 m.
TEST(DesignTable, ApproximateLengths) {
  testing_support::ScopedFpTraps traps;  // as the programs run
  float lambda146 = ScaleForFrequency(146).wavelength;
  std::vector<std::string> shown;
  for (int n = 1; n <= 11; ++n) shown.push_back(design::ApproxLengthText(n, lambda146));
  EXPECT_EQ(shown, (std::vector<std::string>{" 4.9282", " 5.7496", " 6.3656", " 7.187", " 8.0084", " 8.8297", " 9.4458",
                                             " 10.267", " 11.088", " 11.91", " 12.731"}));
  // At 9999 MHz the length drops below a tenth of a metre and the text changes to exponent form.
  EXPECT_EQ(design::ApproxLengthText(1, ScaleForFrequency(9999).wavelength), " 7.1959E-2");
}

TEST(DesignTable, HeightLimit) {
  testing_support::ScopedFpTraps traps;  // as the programs run
  float lambda = ScaleForFrequency(146).wavelength;
  float fiveLambda = 5 * lambda;
  struct Case {
    float sigma, epsr, height, lambda;
    bool changed;
    float result;
  };
  // The limit is five wavelengths, about 10.267 m at 146 MHz, and applies unless conductivity is 0
  // and the dielectric constant is 1. With a wavelength of 2 the limit is exactly 10, and
  // 10.000001f is the next float above it, so the last two rows pin the comparison as strictly
  // greater.
  const Case cases[] = {
      {0.005f, 13, 20, lambda, true, fiveLambda},  // over ground, too high
      {0, 1, 500, lambda, false, 500},             // free space: never limited
      {0, 2, 500, lambda, true, fiveLambda},       // not free space: both values decide
      {0.005f, 1, 500, lambda, true, fiveLambda},
      {0, 1, 9999, lambda, false, 9999},
      {0.005f, 13, 10, 2, false, 10},              // exactly 5 wavelengths stays
      {0.005f, 13, 10.000001f, 2, true, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sigma << " " << c.epsr << " " << c.height);
    design::HeightLimit r = design::LimitHeight(c.sigma, c.epsr, c.height, c.lambda);
    EXPECT_EQ(r.changed, c.changed);
    EXPECT_EQ(r.height, c.result);
  }
  EXPECT_EQ(base::NumberText(design::LimitHeight(0.005f, 13, 20, lambda).height, 7), " 10.26712");
}

}  // namespace
