#include "design/design_table.h"

#include "base/number_text.h"
#include "base/numeric.h"

namespace design {

using base::ext;
using base::store32;

namespace {

constexpr float kWavelengthConstant = 299.8f;  // speed of light in m x MHz, as a float
constexpr int kReferenceFrequency = 222;       // MHz, of the reference set
constexpr float kInch = 2.54f;                 // cm
constexpr int kMillimetresPerMetre = 1000;

}  // namespace

const std::array<CatalogRow, kDesignCount> DesignCatalog = {{
    {2.4f, "2.4", 12, "13.6"},
    {2.8f, "2.8", 13, "14.1"},
    {3.1f, "3.1", 14, "14.5"},
    {3.5f, "3.5", 15, "14.7"},
    {3.9f, "3.9", 16, "15.0"},
    {4.3f, "4.3", 17, "15.3"},
    {4.6f, "4.6", 18, "15.6"},
    {5.0f, "5.0", 19, "15.8"},
    {5.4f, "5.4", 20, "16.0"},
    {5.8f, "5.8", 21, "16.2"},
    {6.2f, "6.2", 22, "16.4"},
}};

// Element 6 (D4) really is shorter than both neighbours; the set holds 497.
const std::array<ReferenceElement, kReferenceElements> ReferenceArray = {{
    {0, 676},    {204, 647},  {292, 623},  {450, 608},  {668, 594},  {938, 497},
    {1251, 581}, {1602, 576}, {1985, 573}, {2395, 569}, {2829, 565}, {3283, 562},
    {3755, 558}, {4243, 556}, {4745, 554}, {5259, 553}, {5783, 552}, {6315, 551},
    {6853, 550}, {7395, 549}, {7939, 548}, {8483, 547},
}};

std::string ElementLabel(int k) {
  if (k == 1) return "(REF)";
  if (k == 2) return "(DE) ";
  return base::RemoveBlanks("(D" + base::NumberText(k - 2, 7) + ")");
}

DesignScale ScaleForFrequency(float frequencyMHz) {
  DesignScale s;
  s.wavelength = store32(ext(kWavelengthConstant) / ext(frequencyMHz));
  s.referenceWavelength = store32(ext(kWavelengthConstant) / ext(kReferenceFrequency));
  // 3/16 inch at the reference frequency, left to right.
  s.diameterCm = store32(ext(kInch) * (ext(3) / ext(16)) * ext(s.wavelength) / ext(s.referenceWavelength));
  return s;
}

Design BuildDesign(int designNumber, const DesignScale& scale) {
  Design d;
  d.elementCount = base::ToInt16(designNumber + 11);
  d.wavelength = scale.wavelength;
  // All 22 reference elements go to wavelengths, whatever N is.
  for (int k = 0; k < kReferenceElements; ++k) {
    ext mmPerWavelength = ext(scale.referenceWavelength) * ext(kMillimetresPerMetre);
    d.position[k] = store32(ext(ReferenceArray[k].positionMm) / mmPerWavelength);
    d.length[k] = store32(ext(ReferenceArray[k].lengthMm) / mmPerWavelength);
  }
  d.diameterCm = scale.diameterCm;
  for (int k = 1; k <= d.elementCount; ++k) d.labels.push_back(ElementLabel(k));
  return d;
}

void ScaleElement(Design& design, int k) {
  design.length[k - 1] = store32(ext(design.wavelength) * ext(design.length[k - 1]));
  design.position[k - 1] = store32(ext(design.wavelength) * ext(design.position[k - 1]));
}

Design BuildDesignInMetres(int designNumber, const DesignScale& scale) {
  Design d = BuildDesign(designNumber, scale);
  for (int k = 1; k <= d.elementCount; ++k) ScaleElement(d, k);
  return d;
}

std::string ApproxLengthText(int designNumber, float wavelength) {
  // Formatted straight from the product, not stored as a float first.
  ext metres = ext(DesignCatalog[designNumber - 1].wavelengths) * ext(wavelength);
  return base::NumberText(base::store(metres), 5);
}

HeightLimit LimitHeight(float conductivity, float dielectricConstant, float height, float wavelength) {
  bool freeSpace = conductivity == 0.0f && dielectricConstant == 1.0f;
  if (!freeSpace && ext(5) * ext(wavelength) < ext(height))
    return {store32(ext(5) * ext(wavelength)), true};
  return {height, false};
}

}  // namespace design
