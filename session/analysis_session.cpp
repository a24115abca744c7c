#include "session/analysis_session.h"

#include "analysis/analysis_stages.h"


#include "analysis/array_file.h"
#include "platform/text_file.h"
#include "base/number_text.h"
#include "base/numeric.h"
#include "analysis/current_report.h"
#include "platform/run_context.h"
#include "emf/assembly.h"
#include "emf/ground.h"
#include "emf/solution.h"
#include "patterns/azimuth_run.h"
#include "patterns/elevation_run.h"
#include "patterns/far_field.h"
#include "platform/console.h"
#include "session/screen_progress.h"
#include "base/fault.h"
#include "plot/polar_plot.h"
#include "plot/xy_plot.h"

namespace session {

using platform::AnyKeyPause;
using platform::ClearScreen;
using platform::EndLine;
using platform::LocateCursor;
using platform::PrintText;
using base::Constants;
using platform::ShowFreeMemory;

namespace {

std::string ShownNumber(double v) { return base::PlainNumber(v, 15); }

void ShowTitle() {
  platform::Current().SetColours(15, 1);
  ClearScreen();
  LocateCursor(8, 29);
  PrintText("YAGI-UDA ARRAY PROGRAM");
  LocateCursor(10, 29);
  PrintText("        Ver. 2        ");
  AnyKeyPause(22, 36);
  ClearScreen();
}

// The array file, asked for until one is read; the refractive index of its
// ground is computed as soon as it is read.
emf::GroundIndex AskForArrayFile(base::ArraySpec& spec) {
  std::string name;
  for (bool again = false;; again = true) {
    // The answer that was not found is blanked before the prompt comes
    // again, so the new answer is not read against the rest of the old one.
    if (again) {
      LocateCursor(7, 14);
      PrintText(std::string(platform::kCols - 13, ' '));
    }
    LocateCursor(7, 14);
    name = base::TextAnswer(platform::PromptLine("YAGI FILENAME (including extension)"));
    if (analysis::ReadArrayFile(name, spec) == analysis::ReadOutcome::Ok) break;
  }
  return analysis::GroundOf(spec, name, "mhos/m");
}

void ShowEnvironment(const base::ArraySpec& spec) {
  ClearScreen();
  LocateCursor(1, 1);
  PrintText("OPERATING ENVIRONMENT");
  EndLine();
  EndLine();
  PrintText("   Frequency = " + ShownNumber(spec.frequencyMHz) + " MHz");
  EndLine();
  PrintText("   Ground Conductivity = " + ShownNumber(spec.conductivity) + " mhos/m");
  EndLine();
  PrintText("   Gnd Dielectric Constant = " + ShownNumber(spec.dielectricConstant));
  EndLine();
  PrintText("   Height Above Ground = " + base::CompactNumber(spec.height, 6) + " meters");
  EndLine();
  PrintText("   Number of Elements  = " + base::PlainNumber(spec.elementCount, 7));
  EndLine();
  EndLine();
  EndLine();
  AnyKeyPause(10, 1);
}

void ShowGeometry(const base::ArraySpec& spec) {
  const int n = spec.elementCount;
  const int pages = analysis::ElementPages(n);
  for (int p = 1; p <= pages; ++p) {
    ClearScreen();
    PrintText("    ANTENNA GEOMETRY  (#1,Reflector   #2,Driven Element   #3-N,Directors)");
    EndLine();
    EndLine();
    PrintText("            Elem. No.      Length (m)     Distance (m)      Diam (cm)");
    EndLine();
    PrintText("            ---------      ----------     ------------      ---------");
    EndLine();
    for (int r = 1; r <= analysis::kElementsPerPage; ++r) {
      int e = (p - 1) * analysis::kElementsPerPage + r;
      if (e > n) break;
      platform::AdvanceZone();
      PrintText(base::FillTemplate("###          ###.###          ###.###         ###.##",
                                      {double(e), spec.length[e - 1], spec.position[e - 1], spec.diameterCm[e - 1]}));
      EndLine();
    }
    AnyKeyPause(24, 1);
  }
}

}  // namespace

void ShowNoCurrents() {
  platform::ReadKey();
  ClearScreen();
  LocateCursor(10, 10);
  PrintText("The impedance matrix of this array cannot be solved:");
  LocateCursor(11, 10);
  PrintText("no currents can be computed for it.");
  AnyKeyPause(24, 1);
}

namespace {

void ShowNoPattern(const emf::Solution& s) {
  ClearScreen();
  LocateCursor(10, 10);
  PrintText("This array takes no input power (Rin = " + base::CompactNumber(s.zin.re, 6) + " ohms):");
  LocateCursor(11, 10);
  PrintText("no gain pattern can be computed for it.");
  platform::Beep(1);
  AnyKeyPause(24, 1);
}

void RunPatterns(const patterns::PatternInputs& inputs) {
  // Azimuth of the elevation cut; the zero-azimuth pattern gives the INFO line.
  double g = 0, az = 0;
  for (;;) {
    ClearScreen();
    LocateCursor(4, 1);
    PrintText("AZIMUTH (deg) for the Elevation Pattern");
    g = patterns::ElevationPatternRun(inputs, 0);
    az = base::NumericAnswer(platform::PromptLine(""));
    if (patterns::AzimuthOutOfRange(az)) {
      platform::Beep(1);
      continue;
    }
    break;
  }
  double t = 0;
  for (;;) {
    LocateCursor(7, 1);
    PrintText("INFO:  At Zero Azimuth, Maximum Gain is at " + ShownNumber(g) + " deg Take-Off");
    EndLine();
    LocateCursor(10, 1);
    PrintText("TAKE-OFF Angle (deg) for Azimuth Pattern");
    t = base::NumericAnswer(platform::PromptLine(""));
    if (patterns::TakeOffOutOfRange(t)) {
      platform::Beep(1);
      ClearScreen();
      continue;
    }
    break;
  }
  ClearScreen();
  LocateCursor(10, 26);
  PrintText("Computing Patterns ...");
  EndLine();
  platform::TimedPause(Constants().pauseSeconds);

  analysis::PatternFilesAndPlots(inputs, az, t, true);
  ClearScreen();
}

// One pass of the run loop, from the title to the end of the pattern plots.
void RunOnce() {
  ShowTitle();
  base::ComputeRunConstants();
  ShowFreeMemory();
  if (SelfChecksSwitchedOn()) {
    ShowSelfChecks(32);
    platform::TimedPause(Constants().pauseSeconds);
    ClearScreen();
  }

  base::ArraySpec spec;
  const emf::GroundIndex ground = AskForArrayFile(spec);
  ShowEnvironment(spec);
  ShowGeometry(spec);

  ScreenProgress progress;
  const emf::Solution solution = analysis::AnalyseArray(spec, progress);
  if (!solution.solved) {
    ShowNoCurrents();
    ClearScreen();
    return;
  }
  analysis::WriteCurrentReport(solution, spec.elementCount);
  analysis::PlotCurrentFiles(spec.elementCount);
  if (platform::KeyWaiting()) platform::ReadKey();

  // The gain is normalised to the input power: an array whose input
  // resistance is not positive radiates no meaningful pattern.
  const patterns::PatternInputs inputs = analysis::MakePatternInputs(spec, ground, solution);
  if (patterns::PatternDefined(inputs))
    RunPatterns(inputs);
  else
    ShowNoPattern(solution);
  ClearScreen();
}

}  // namespace

bool SelfChecksSwitchedOn() {
  base::TextFile f = platform::OpenTextFile("CHECKMOD.TXT");
  std::string item = base::NextText(f);
  return item == "ON" || item == "on" || item == "On";
}

bool AskAnotherRun() {
  for (;;) {
    LocateCursor(12, 30);
    PrintText("Another Run?  Y/N");
    EndLine();
    platform::WaitUntilKeyWaiting();
    int k = platform::ReadKey();
    if (k == 'Y' || k == 'y' || k == platform::kKeyEnter) return true;
    if (k == 'N' || k == 'n') return false;
    platform::Beep(1);
  }
}


void RunAnalysisSession() {
  do {
    RunOnce();
  } while (AskAnotherRun());
  platform::EndProgram();
}

}  // namespace session
