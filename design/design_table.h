// The stock designs of the design generator: eleven Yagi-Uda arrays of 12 to
// 22 elements, all cut from one 22-element reference set given in
// millimetres at 222 MHz and scaled to the operating frequency.
//
// The generator holds every real as a 32-bit float.  The arithmetic between
// two stores runs in extended precision and is rounded to 32 bits where a
// value is stored (base::store32), so the dimensions written to the array
// file come out digit for digit the same on every machine.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace design {

constexpr int kDesignCount = 11;        // designs 1..11
constexpr int kReferenceElements = 22;  // the reference set; design n uses elements 1..n+11

// One row of the design table.  The boom length in wavelengths is both a
// number (for the approximate length in metres) and the text shown for it.
struct CatalogRow {
  float wavelengths;
  const char* wavelengthText;
  int elements;
  const char* gainText;  // dBi, shown only
};

// Index 0 is design 1.
extern const std::array<CatalogRow, kDesignCount> DesignCatalog;

// One element of the reference set at 222 MHz: distance from the reflector
// along the boom and full length, both in millimetres.
struct ReferenceElement {
  int positionMm;
  int lengthMm;
};

// Index 0 is element 1 (the reflector), index 1 the driven element, then
// the directors D1 to D20.
extern const std::array<ReferenceElement, kReferenceElements> ReferenceArray;

// The label of element k (1..22): "(REF)", "(DE) ", then "(D1)" to "(D20)".
std::string ElementLabel(int k);

// The wavelengths and the element diameter for one operating frequency,
// computed once when the frequency is accepted.
struct DesignScale {
  float wavelength = 0;           // metres
  float referenceWavelength = 0;  // metres, at 222 MHz
  float diameterCm = 0;           // 3/16 inch at 222 MHz, scaled with the wavelength
};

DesignScale ScaleForFrequency(float frequencyMHz);

// A generated design.  Right after BuildDesign the positions and lengths of
// all 22 reference elements are in wavelengths; ScaleElement turns element k
// into metres (the element listing does this one line at a time).
struct Design {
  std::int16_t elementCount = 0;  // N = design number + 11
  float wavelength = 0;           // metres, the operating wavelength
  std::array<float, kReferenceElements> position{};  // index 0 is element 1
  std::array<float, kReferenceElements> length{};
  float diameterCm = 0;           // the same for every element
  std::vector<std::string> labels;  // N labels
};

// Design number 1..11 (validated by the caller) at the given scale.
Design BuildDesign(int designNumber, const DesignScale& scale);

// Element k (1..N) from wavelengths to metres: the length first, then the
// position, each stored as a 32-bit value.
void ScaleElement(Design& design, int k);

// BuildDesign followed by ScaleElement for k = 1..N.
Design BuildDesignInMetres(int designNumber, const DesignScale& scale);

// The approximate boom length of a design in metres at the operating
// wavelength, as shown in the design table (5 significant digits, with its
// leading blank).
std::string ApproxLengthText(int designNumber, float wavelength);

// Over real ground the array is kept within 5 wavelengths of the ground.
struct HeightLimit {
  float height;  // the height to use
  bool changed;  // true when the height was lowered to 5 wavelengths
};

constexpr const char* kHeightLimitMessage =
    "Antenna height too high.  It has been set to 5 wavelengths.";

// Free space (conductivity exactly 0 and dielectric constant exactly 1)
// leaves the height alone; otherwise a height strictly above 5 wavelengths
// becomes 5 wavelengths.
HeightLimit LimitHeight(float conductivity, float dielectricConstant, float height, float wavelength);

}  // namespace design
