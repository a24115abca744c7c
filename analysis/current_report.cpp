// The current report: input impedance and base currents on the text screen,
// fifteen elements a page, and the two curve files of the current
// distribution (magnitude relative to the driven element, and phase
// relative to it) that the XY plot draws.
#include "analysis/current_report.h"

#include <cmath>
#include <vector>

#include "base/number_text.h"
#include "base/numeric.h"
#include "platform/console.h"
#include "platform/files.h"

namespace analysis {

using base::ext;
using base::store;

ElementFigures CurrentFigures(const emf::Solution& s, int element) {
  const emf::Complex i = s.current[element - 1];
  ElementFigures f;
  f.magnitude = emf::ComplexModulus(i);
  f.magnitudeMa = store(1000 * ext(f.magnitude));
  f.relativePhase = store(ext(emf::CurrentPhase(i)) - s.refPhase);
  f.percent = store((ext(f.magnitude) * 100) / s.refMagnitude);
  return f;
}

std::string CurrentPlotSpec(int n) {
  // One vertical grid line per element up to 22 elements, about one per two
  // elements above.
  std::string x;
  if (n < 23) {
    x = base::CompactNumber(n - 2, 7);
  } else {
    const ext half = base::IntDiv(n, 2);
    x = base::CompactNumber(store((half - 2 + n) - 2 * half), 15);
  }
  return ".65,.7," + x + ",5,1,1,0,1,2,1,1,1,1,ON";
}

int ElementPages(int elementCount) { return (elementCount + kElementsPerPage - 1) / kElementsPerPage; }

void WriteCurrentReport(const emf::Solution& s, int n) {
  // The figures are computed and both files written whole before the first
  // page waits for its key: a run cut short at a page leaves complete files.
  platform::OutFile amplitude("IB_AMPL.DAT");
  platform::OutFile phase("IB_PHASE.DAT");

  const std::string spec = CurrentPlotSpec(n);
  const std::string zinLine = base::FillTemplate("Zin = ######.## +j( ######.## )  ohms", {s.zin.re, s.zin.im});
  amplitude.WriteLine(spec);
  amplitude.WriteLine("BASE CURRENT AMPLITUDE RELATIVE TO DRIVEN ELEMENT");
  amplitude.WriteLine(zinLine);
  amplitude.WriteLine("Element Number");
  amplitude.WriteLine("Mag(Ib) as Percent of DE (No. 2) Base Current");
  amplitude.WriteLine("  Elem. No.   Percent     100 Line");
  phase.WriteLine(spec);
  phase.WriteLine("BASE CURRENT PHASE RELATIVE TO DRIVEN ELEMENT");
  phase.WriteLine(zinLine);
  phase.WriteLine("Element Number");
  phase.WriteLine("Phase (Ib) in Degrees Relative to DE (No. 2)");
  phase.WriteLine("  Elem. No.   Phase (deg)   Zero Line");

  std::vector<ElementFigures> figures;
  figures.reserve(static_cast<std::size_t>(n));
  for (int e = 1; e <= n; ++e) {
    figures.push_back(CurrentFigures(s, e));
    const ElementFigures& f = figures.back();
    const double element = e;
    amplitude.WriteLine(base::FillTemplate("   ###         ###.##       ###.#", {element, f.percent, 100.0}));
    phase.WriteLine(base::FillTemplate("   ###         ####.##        #.# ", {element, f.relativePhase, 0.0}));
  }
  amplitude.Close();
  phase.Close();

  const int pages = ElementPages(n);
  for (int p = 1; p <= pages; ++p) {
    platform::ClearScreen();
    platform::LocateCursor(3, 14);
    platform::PrintText(
        base::FillTemplate("YAGI INPUT IMPEDANCE = ######.## +j( ######.## )  ohms", {s.zin.re, s.zin.im}));
    platform::EndLine();
    platform::EndLine();
    platform::EndLine();
    platform::PrintText("                             ----------  BASE CURRENTS  ---------");
    platform::EndLine();
    platform::PrintText("               Elem. No.     Mag (mA)     Phase (deg)     Percent");
    platform::EndLine();
    platform::PrintText("               ---------     --------     -----------     -------");
    platform::EndLine();
    for (int r = 1; r <= kElementsPerPage; ++r) {
      const int e = (p - 1) * kElementsPerPage + r;
      if (e > n) break;
      const ElementFigures& f = figures[static_cast<std::size_t>(e - 1)];
      platform::AdvanceZone();
      platform::PrintText(base::FillTemplate("   ###         ###.##       ####.##         ###.##",
                                                {double(e), f.magnitudeMa,
                                                 f.relativePhase, f.percent}));
      platform::EndLine();
    }
    platform::AnyKeyPause(24, 1);
  }
}

}  // namespace analysis
