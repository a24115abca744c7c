// The design generator: one pass of prompts, the design table, the element
// listing and the array file for the analysis program.
#include "design/design_program.h"

#include <cctype>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/array_file_text.h"
#include "base/item_reader.h"
#include "design/design_ranges.h"
#include "base/number_text.h"
#include "platform/console.h"
#include "platform/files.h"

namespace design {

namespace {

using platform::ClearScreen;
using platform::EndLine;
using platform::LocateCursor;
using platform::PrintLineAt;
using platform::PrintText;

// The 32-bit reals of the program are printed with 7 significant digits.
constexpr int kFloatDigits = 7;

void PrintLine(std::string_view text) {
  PrintText(text);
  EndLine();
}

// A numeric answer as a 32-bit real.  An answer beyond the float range is
// not stored (it would overflow the float): the caller treats it as out of
// range and asks again.
bool FloatAnswer(std::string_view prompt, float& value) {
  const std::optional<float> v = AsFloat(base::NumericAnswer(platform::PromptLine(prompt)));
  if (v) value = *v;
  return v.has_value();
}

// Ground conductivity, dielectric constant and height, asked until all
// three are acceptable.  Three empty answers mean free space.
void AskEnvironment(DesignRun& run) {
  for (;;) {
    ClearScreen();
    PrintLineAt(5, 1, "NOTE: For Free Space, just press RETURN at each prompt.");
    PrintLineAt(7, 1, "OPERATING ENVIRONMENT:");
    PrintLineAt(8, 1, "----------------------");
    float sigma = 0, epsr = 0, h = 0;
    LocateCursor(10, 1);
    bool fits = FloatAnswer("     Ground Conductivity (mhos/m)", sigma);
    LocateCursor(12, 1);
    fits = FloatAnswer("     Ground Dielectric Constant ", epsr) && fits;
    LocateCursor(14, 1);
    fits = FloatAnswer("     Height Above Ground (m)", h) && fits;
    if (fits) {
      const Environment e = FreeSpaceForZeros({sigma, epsr, h});
      if (ConductivityInRange(e.conductivity) && DielectricConstantInRange(e.dielectricConstant) &&
          HeightInRange(e.height)) {
        run.conductivity = e.conductivity;
        run.dielectricConstant = e.dielectricConstant;
        run.height = e.height;
        return;
      }
    }
    platform::Beep(1);
    ClearScreen();
  }
}

void AskFrequency(DesignRun& run) {
  ClearScreen();
  for (;;) {
    LocateCursor(3, 1);
    float f = 0;
    if (FloatAnswer("Operating Frequency (Mhz)", f) && FrequencyInRange(f)) {
      run.frequencyMHz = f;
      return;
    }
    ClearScreen();
    platform::Beep(1);
  }
}

// The 35 characters left of the metres value: the design number and the
// boom length in wavelengths.
std::string LeftText(int n) {
  const CatalogRow& row = DesignCatalog[n - 1];
  std::string number = std::to_string(n);
  std::string text(n < 10 ? 6 : 5, ' ');
  text += number + std::string(15, ' ') + row.wavelengthText + std::string(10, ' ');
  return text;
}

// The 28 characters from column 44: element count and gain.
std::string RightText(int n) {
  const CatalogRow& row = DesignCatalog[n - 1];
  return std::string(10, ' ') + std::to_string(row.elements) + std::string(12, ' ') + row.gainText;
}

void ShowDesignTable(float wavelength) {
  PrintLineAt(5, 1, "                  ---- Approx. Length ----");
  PrintLineAt(6, 1, "  Design No.      Wavelengths       Meters      No. Elements    Gain (dBi)");
  PrintLineAt(7, 1, "  ----------      -----------       ------      ------------    ----------");
  for (int n = 1; n <= kDesignCount; ++n) {
    PrintLineAt(7 + n, 1, LeftText(n) + ApproxLengthText(n, wavelength));
    PrintLineAt(7 + n, 44, RightText(n));
  }
}

// The design number, rounded halves to even into a 16-bit integer.  The
// range is checked on the real answer first, so a number too large for 16
// bits is asked again like any other number outside 1..11.
void AskDesignNumber(DesignRun& run) {
  for (;;) {
    ShowDesignTable(run.scale.wavelength);
    LocateCursor(21, 1);
    const int n = DesignNumberOf(base::NumericAnswer(platform::PromptLine("Your Selection (enter design #)")));
    if (n != 0) {
      run.designNumber = n;
      return;
    }
    platform::Beep(1);
    ClearScreen();
    PrintLineAt(3, 1, "Operating Frequency = " + base::PlainNumber(run.frequencyMHz, kFloatDigits) + " Mhz");
  }
}

}  // namespace

const char* AnalysisDataFile(std::string_view fileName) {
  static const char* const kDataFiles[] = {"GAUSS32.DAT", "HDWRE.CFG", "CHECKMOD.TXT", "POL_PLOT.CFG"};
  const std::size_t slash = fileName.rfind('/');
  const std::string_view base = slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
  for (const char* data : kDataFiles) {
    const std::string_view d(data);
    if (base.size() != d.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < d.size() && same; ++i)
      same = std::toupper(static_cast<unsigned char>(base[i])) == static_cast<unsigned char>(d[i]);
    if (same) return data;
  }
  return nullptr;
}

void WriteDesignFile(const DesignRun& run) {
  const int n = run.designNumber + 11;

  platform::OutFile out(run.fileName);

  Design design = BuildDesign(run.designNumber, run.scale);
  ClearScreen();
  PrintLineAt(1, 1, "      Elem. No.       Length (m)      Distance (m)       Diameter (cm)");
  // With 22 elements the listing needs row 2 as well.
  if (n < kReferenceElements)
    PrintLineAt(2, 1, "      ---------       ----------      ------------       -------------");
  for (int k = 1; k <= n; ++k) {
    ScaleElement(design, k);
    PrintLine(base::FillTemplate(
        "       ## \\   \\       #####.###        #####.###           ####.###",
        {double(k), design.labels[k - 1], double(design.length[k - 1]), double(design.position[k - 1]),
         double(design.diameterCm)}));
  }

  base::Array array;
  array.frequencyMHz = run.frequencyMHz;
  array.heightM = run.height;
  array.ground = base::GroundOfItems(run.conductivity, run.dielectricConstant);
  for (int k = 0; k < n; ++k)
    array.elements.push_back(base::StraightElement(design.position[k], design.length[k], design.diameterCm));
  out.Write(base::ArrayFileText(array, base::FileNumbers::SevenDigits));
  // On disk before the last key: the run may be cut off while it waits.
  out.Close();

  platform::AnyKeyPause(23, 69);
}

void RunDesignSession() {
  platform::Current().SetColours(15, 1);
  ClearScreen();
  PrintLineAt(10, 21, "DIMENSIONS FOR VARIOUS YAGI-UDA ARRAYS");
  platform::AnyKeyPause(15, 34);

  DesignRun run;
  ClearScreen();
  for (;;) {
    LocateCursor(5, 1);
    run.fileName = base::TextAnswer(platform::PromptLine("Output File for ARRMODEL.EXE (including extension)"));
    const char* dataFile = AnalysisDataFile(run.fileName);
    if (!dataFile) break;
    // A design written over one of these would corrupt every later analysis.
    platform::Beep(1);
    ClearScreen();
    PrintLineAt(8, 1, std::string(dataFile) + " is a data file of ARRMODEL.EXE: choose another name.");
  }

  AskEnvironment(run);
  AskFrequency(run);

  run.scale = ScaleForFrequency(run.frequencyMHz);
  HeightLimit limit = LimitHeight(run.conductivity, run.dielectricConstant, run.height, run.scale.wavelength);
  if (limit.changed) {
    platform::Beep(1);
    PrintLine(kHeightLimitMessage);
    run.height = limit.height;
  }

  AskDesignNumber(run);
  WriteDesignFile(run);
}

}  // namespace design
