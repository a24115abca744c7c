// What the command-line modes tell the user beyond the figures, run as the
// real binaries: the corrections of the array reader, the take-off angle of
// the azimuth figures, band edges at the end of a sweep, and the ranges of
// the numeric options.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "analysis/analysis_stages.h"
#include "analysis/array_analysis.h"
#include "analysis/array_file.h"
#include "base/result_text.h"
#include "patterns/pattern_figures.h"
#include "platform/fp_traps.h"
#include "tests/e2e/harness.h"
#include "tests/test_support.h"

namespace {

using testing_support::ScopedVirtualPlatform;
using testing_support::ScopedWorkDir;

// Runs inside the work directory, so array files are named without a path and the warnings can be
// compared as fixed text.
e2e::PipedRun Arrmodel(const e2e::WorkDir& dir, const std::vector<std::string>& args) {
  return e2e::RunPiped(ARRMODEL_BIN, args, dir.Path());
}

using e2e::JsonValue;

// Takes only lines closed by a newline; text after the last newline is dropped. Empty text gives
// an empty list.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t b = 0;
  for (std::size_t e; (e = text.find('\n', b)) != std::string::npos; b = e + 1) out.push_back(text.substr(b, e - b));
  return out;
}

// The shortest text that reads back as v.
std::string Shortest(double v) {
  char buf[64];
  // Tries ever more significant digits until the text reads back as the same double: 0.1 stops at
  // one digit. 17 digits are enough for any finite double, so the loop ends with an exact text.
  for (int digits = 1; digits <= 17; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*g", digits, v);
    if (std::stod(buf) == v) break;
  }
  return buf;
}

// Three elements at 146 MHz with a height below lambda/8, a reflector just
// under 7 lambda/8 and a director just over lambda/8: the strict reader of
// the modes takes the lengths at the file's frequency, and a sweep's
// frequencies move them out of the range (the reflector above 7 lambda/8
// at 150 MHz, the director below lambda/8 at 140 MHz).  The wavelength is
// 299.8 m MHz (held as a 32-bit real) over the frequency.
const char kCorrected[] = " 146 , .005 , 13 , .1 , 3 \r\n 0, .3, .6\r\n 1.79, 1, .26\r\n .6, .6, .6\r\n";
// About 2.0534 m, so lambda/8 is 0.2567 m and 7 lambda/8 is 1.7967 m. The float constant widened
// to double differs from 299.8 in about the eighth digit, and the tests compare shortest exact
// texts, so a plain 299.8 here would break them.
const double kLambda = double(299.8f) / 146;

}  // namespace

TEST(ModeWarnings, EveryModeNamesEachCorrectionOnce) {
  e2e::WorkDir dir;
  dir.Write("BAD.DAT", kCorrected);
  const std::string h = Shortest(kLambda / 8);
  // The line rounds the height used towards the limit, to the cm.
  const std::string expected = "Warning: BAD.DAT: height: 0.1 m in the file, 0.26 m used (below lambda/8)";

  auto text = Arrmodel(dir, {"report", "BAD.DAT", "--model", "emf"});
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_EQ(Lines(text.err), std::vector<std::string>{expected});
  // The deck, as the moment model, keeps the height of the file: it names
  // nothing, and the report of both models says whose the height
  // correction is.
  auto nec = Arrmodel(dir, {"nec", "BAD.DAT", "--segments", "9"});
  ASSERT_EQ(nec.status, 0) << nec.err;
  EXPECT_EQ(nec.err, "");
  EXPECT_NE(nec.out.find(" 0 0.1 "), std::string::npos) << nec.out;
  auto moment = Arrmodel(dir, {"report", "BAD.DAT", "--format", "json"});
  ASSERT_EQ(moment.status, 0) << moment.err;
  EXPECT_EQ(moment.err, "");
  EXPECT_EQ(JsonValue(moment.out, "height_m"), "0.1");
  auto both = Arrmodel(dir, {"report", "BAD.DAT", "--model", "both"});
  ASSERT_EQ(both.status, 0) << both.err;
  EXPECT_EQ(Lines(both.err), (std::vector<std::string>{"Warning: BAD.DAT: height: 0.1 m in the file, 0.26 m used "
                                                        "(below lambda/8; the emf model only)"}));

  auto json = Arrmodel(dir, {"report", "BAD.DAT", "--model", "emf", "--format", "json"});
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(JsonValue(json.out, "height_m"), h);
  EXPECT_EQ(JsonValue(json.out, "warnings"),
            "[\n    {\"item\": \"height\", \"file_value\": 0.1, \"used_value\": " + h +
                ", \"reason\": \"below lambda/8\", \"others\": 0, \"text\": \"" + expected.substr(18) + "\"}\n  ]");

  auto csv = Arrmodel(dir, {"report", "BAD.DAT", "--model", "emf", "--format", "csv"});
  ASSERT_EQ(csv.status, 0) << csv.err;
  EXPECT_NE(csv.out.find("\n\nitem,file_value,used_value,reason,others,text\nheight,0.1," + h + ",below lambda/8,0,\"" +
                         expected.substr(18) + "\"\n"),
            std::string::npos)
      << csv.out;

  // The page shows the lines as standard error has them.
  auto page = Arrmodel(dir, {"report", "BAD.DAT", "--model", "emf", "--format", "html"});
  ASSERT_EQ(page.status, 0) << page.err;
  EXPECT_NE(page.out.find(expected), std::string::npos) << expected;
  auto sweepPage = Arrmodel(dir, {"sweep", "BAD.DAT", "--model", "emf", "--from", "140", "--to", "150", "--step",
                                  "5", "--format", "html"});
  ASSERT_EQ(sweepPage.status, 0) << sweepPage.err;
  EXPECT_NE(sweepPage.out.find(Lines(sweepPage.err).front()), std::string::npos) << sweepPage.err;

  // A sweep reads the file at every frequency: each correction once, with
  // the frequencies where it applies and the value used at the first.
  const double lambda150 = double(299.8f) / 150;
  for (const char* model : {"emf", "moment"}) {
    SCOPED_TRACE(model);
    auto sweep = Arrmodel(dir, {"sweep", "BAD.DAT", "--model", model, "--from", "140", "--to", "150", "--step", "5",
                                "--format", "json"});
    ASSERT_EQ(sweep.status, 0) << sweep.err;
    std::vector<std::string> lines = Lines(sweep.err);
    // Rounded towards the limit: lambda/8 at 140 MHz 0.26768 m, 7 lambda/8 at
    // 150 MHz 1.74883 m.
    std::vector<std::string> want = {
        "Warning: BAD.DAT: length of element 3: 0.26 m in the file, 0.2677 m used at 140 MHz (below lambda/8; at 1 of "
        "the 3 frequencies)",
        "Warning: BAD.DAT: length of element 1: 1.79 m in the file, 1.748 m used at 150 MHz (above 7 lambda/8; at 1 of "
        "the 3 frequencies)"};
    if (std::string(model) == "emf")
      want.insert(want.begin(), "Warning: BAD.DAT: height: 0.1 m in the file, 0.27 m used at 140 MHz (below lambda/8; "
                                "at 3 of the 3 frequencies, 140 to 150 MHz)");
    EXPECT_EQ(lines, want);
    EXPECT_NE(sweep.out.find("{\"item\": \"length of element 1\", \"file_value\": 1.79, \"used_value\": " +
                             Shortest(lambda150 * 7 / 8) +
                             ", \"reason\": \"above 7 lambda/8\", \"frequencies_mhz\": [150, 150], \"points\": 1, "),
              std::string::npos)
        << sweep.out;
  }

  // The sample at 146 MHz needs no correction; at 150 MHz its 10 m are more
  // than 5 wavelengths.
  auto clean = Arrmodel(dir, {"report", "YAGI12.DAT", "--model", "emf", "--format", "json"});
  EXPECT_EQ(clean.err, "");
  EXPECT_EQ(JsonValue(clean.out, "warnings"), "[]");
  auto high = Arrmodel(dir, {"sweep", "YAGI12.DAT", "--model", "emf", "--from", "149", "--to", "151", "--step", "1",
                             "--format", "csv"});
  // 5 wavelengths at 150 MHz: 9.99333 m, cut to the cm below.
  EXPECT_EQ(high.err, "Warning: YAGI12.DAT: height: 10 m in the file, 9.99 m used at 150 MHz (above 5 wavelengths "
                      "over real ground; at 2 of the 3 frequencies, 150 to 151 MHz)\n");
  EXPECT_NE(high.out.find("\nitem,file_value,used_value,reason,first_mhz,last_mhz,points,others,text\nheight,10," +
                          Shortest(5 * double(299.8f) / 150) + ",above 5 wavelengths over real ground,150,151,2,0,\"" +
                          high.err.substr(21, high.err.size() - 22) + "\"\n"),
            std::string::npos)
      << high.out;
}

// The segment counts of the GW cards of a deck, as "[a, b, ...]".
std::string DeckCounts(const std::string& deck) {
  std::string list;
  for (const std::string& card : Lines(deck)) {
    if (card.rfind("GW ", 0) != 0) continue;
    const std::size_t b = card.find(' ', 3) + 1;
    list += (list.empty() ? "" : ", ") + card.substr(b, card.find(' ', b) - b);
  }
  return "[" + list + "]";
}

TEST(ModeHeight, TheMomentModelsModesTakeTheFileHeightFromItsLowest) {
  e2e::WorkDir dir;
  // A dipole 0.04 m over ground at 146 MHz: under 0.02 wavelengths (0.0411 m).
  dir.Write("LOW.DAT", " 146 , .005 , 13 , .04 , 1 \r\n 0\r\n .98\r\n .5\r\n");
  const std::string error = "Error: Bad input: LOW.DAT: the height 0.04 m is below the lowest the moment model takes "
                            "over ground, 0.02 wavelengths (0.0411 m at 146 MHz)\n";
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"report", "LOW.DAT"},
           {"report", "LOW.DAT", "--model", "both", "--format", "json"},
           {"sweep", "LOW.DAT", "--from", "146", "--to", "147", "--step", "1"},
           {"nec", "LOW.DAT"},
           {"optimise", "LOW.DAT", "--out", "O.DAT", "--evaluations", "4"}}) {
    SCOPED_TRACE(args[0]);
    const e2e::PipedRun r = Arrmodel(dir, args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, error);
    // JSON results carry the error in their own form.
    EXPECT_EQ(r.out, args.back() == "json" ? "{\"error\": " + base::JsonString(error.substr(7, error.size() - 8)) + "}\n" : "");
  }
  EXPECT_FALSE(dir.Exists("O.DAT"));
  // The induced-EMF model raises it to lambda/8, with its warning.
  const e2e::PipedRun emf = Arrmodel(dir, {"report", "LOW.DAT", "--model", "emf", "--format", "json"});
  EXPECT_EQ(emf.status, 0) << emf.err;
  EXPECT_EQ(JsonValue(emf.out, "height_m"), Shortest(kLambda / 8));
  // At 0.05 m the moment model analyses the dipole there, without a warning.
  dir.Write("LOW.DAT", " 146 , .005 , 13 , .05 , 1 \r\n 0\r\n .98\r\n .5\r\n");
  const e2e::PipedRun moment = Arrmodel(dir, {"report", "LOW.DAT", "--format", "json"});
  EXPECT_EQ(moment.status, 0) << moment.err;
  EXPECT_EQ(moment.err, "");
  EXPECT_EQ(JsonValue(moment.out, "height_m"), "0.05");
  EXPECT_NE(Arrmodel(dir, {"nec", "LOW.DAT"}).out.find(" 0 0.05 "), std::string::npos);
}

TEST(ModeWarnings, StubbyElementsOnceForTheMomentModel) {
  // Two elements at 432 MHz, 0.34 and 0.33 m long; 8 mm (42.5 and 41.3
  // diameters) gives no warning, 9 mm (37.8 and 36.6, cut) one line naming
  // element 2 and counting element 1, in the moment model's report and sweep
  // and not in the induced-EMF model's.
  e2e::WorkDir dir;
  dir.Write("THICK8.DAT", " 432, 0, 1, 3, 2\r\n 0, .15\r\n .34, .33\r\n .8, .8\r\n");
  dir.Write("THICK9.DAT", " 432, 0, 1, 3, 2\r\n 0, .15\r\n .34, .33\r\n .9, .9\r\n");
  EXPECT_EQ(Arrmodel(dir, {"report", "THICK8.DAT"}).err, "");
  const std::string line =
      "Warning: THICK9.DAT: element 2: 330.0 mm long, 9.0 mm thick, 36.6 diameters (the stubbiest of the array: under "
      "40 diameters the end faces, which the moment model leaves out as NEC-2 does, begin to matter; 1 other element "
      "under 40 diameters too)\n";
  EXPECT_EQ(Arrmodel(dir, {"report", "THICK9.DAT"}).err, line);
  EXPECT_EQ(Arrmodel(dir, {"report", "THICK9.DAT", "--model", "emf"}).err, "");
  const auto sweep = Arrmodel(dir, {"sweep", "THICK9.DAT", "--from", "430", "--to", "434", "--step", "2"});
  EXPECT_EQ(Lines(sweep.err).size(), 1u) << sweep.err;
}

TEST(ModeWarnings, SegmentsShorterThanTwoWireRadii) {
  // YAGI12.DAT: elements 0.76 to 1.03 m long, 0.724161 cm thick (radius
  // 3.62 mm); the shortest, element 6, is 0.7557123 m.  21 segments of it
  // are 9.9 radii long; 41 are 18.4 mm, 5.09 radii: the deck holds NEC-2's
  // extended kernel (EK), which takes them, without a warning; 201 are
  // 3.8 mm, 1.04 radii, beyond it (and 201 on the longest, 1.028 m, 1.41
  // radii: every element).
  e2e::WorkDir dir;
  const double radius = 0.724161 / 200, shortest = 0.7557123;
  auto fine = Arrmodel(dir, {"nec", "YAGI12.DAT", "--segments", "21"});
  ASSERT_EQ(fine.status, 0);
  EXPECT_EQ(fine.err, "");
  EXPECT_EQ(fine.out.find("\nEK"), std::string::npos);
  struct Case {
    const char* segments;
    double radii;  // of element 6's segments
    std::string line;
  } cases[] = {
      {"41", 5.09, ""},
      {"201", 1.04, "Warning: YAGI12.DAT: NEC-2 deck: segments of element 6: 3.8 mm long, 1.0 radii (the shortest of "
              "the deck: under 2 radii, beyond even NEC-2's extended thin-wire kernel (the EK card of the deck); "
              "NEC-2's figures of it are not to be trusted; 11 other elements under 2 radii too)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.segments);
    EXPECT_NEAR(shortest / std::atoi(c.segments) / radius, c.radii, 0.005);
    auto thin = Arrmodel(dir, {"nec", "YAGI12.DAT", "--segments", c.segments});
    ASSERT_EQ(thin.status, 0);
    // One line for the array, not one per element.
    EXPECT_EQ(thin.err, c.line);
    EXPECT_NE(thin.out.find("\nGN 0 0 0 0 13 0.005\nEK 0\nEX "), std::string::npos) << thin.out;
  }
  // By default the deck takes the moment model's own counts, element by
  // element, with the model's source gap: those a report of the model
  // names.
  for (const std::vector<std::string>& gap : {std::vector<std::string>{}, {"--feed-gap", "60"}}) {
    std::vector<std::string> nec = {"nec", "YAGI12.DAT"}, report = {"report", "YAGI12.DAT", "--format", "json"};
    nec.insert(nec.end(), gap.begin(), gap.end());
    report.insert(report.end(), gap.begin(), gap.end());
    auto deck = Arrmodel(dir, nec);
    ASSERT_EQ(deck.status, 0) << deck.err;
    EXPECT_EQ(DeckCounts(deck.out), JsonValue(Arrmodel(dir, report).out, "segments")) << gap.size();
  }
  EXPECT_NE(DeckCounts(Arrmodel(dir, {"nec", "YAGI12.DAT"}).out),
            DeckCounts(Arrmodel(dir, {"nec", "YAGI12.DAT", "--feed-gap", "60"}).out));
  // The limit is stated where the option is.
  EXPECT_NE(Arrmodel(dir, {"nec", "--help"}).out.find("8 wire radii"), std::string::npos);
}

TEST(ReportMode, AzimuthFiguresAtTheGivenTakeoffAngle) {
  e2e::WorkDir dir;
  auto plain = Arrmodel(dir, {"report", "YAGI12.DAT", "--model", "emf", "--format", "json"});
  auto at = Arrmodel(dir, {"report", "YAGI12.DAT", "--model", "emf", "--format", "json", "--takeoff", "20"});
  ASSERT_EQ(at.status, 0) << at.err;
  // The maximum and its take-off angle stay; the azimuth figures move.
  EXPECT_EQ(JsonValue(at.out, "takeoff_deg"), JsonValue(plain.out, "takeoff_deg"));
  EXPECT_EQ(JsonValue(at.out, "max_gain_dbi"), JsonValue(plain.out, "max_gain_dbi"));
  EXPECT_EQ(JsonValue(at.out, "beamwidth_elevation_deg"), JsonValue(plain.out, "beamwidth_elevation_deg"));
  EXPECT_EQ(JsonValue(at.out, "figures_takeoff_deg"), "20");
  EXPECT_EQ(JsonValue(plain.out, "figures_takeoff_deg"), JsonValue(plain.out, "takeoff_deg"));

  // Front-to-back at 20 degrees from the gains of the array evaluated here.
  double fb = 0;
  {
    ScopedWorkDir here;
    ScopedVirtualPlatform v;
    platform::EnableFpTraps();
    base::ArraySpec spec;
    ASSERT_EQ(analysis::ReadArrayFile("YAGI12.DAT", spec), analysis::ReadOutcome::Ok);
    const auto ground = analysis::GroundOf(spec, "YAGI12.DAT");
    emf::ProgressLog quiet;
    const auto in = analysis::MakePatternInputs(spec, ground, analysis::AnalyseArray(spec, quiet));
    fb = patterns::GainAt(in, 20, 0) - patterns::GainAt(in, 20, 180);
    platform::DisableFpTraps();
  }
  EXPECT_NEAR(std::stod(JsonValue(at.out, "front_to_back_db")), fb, 1e-9);
  EXPECT_NE(JsonValue(at.out, "front_to_back_db"), JsonValue(plain.out, "front_to_back_db"));

  auto text = Arrmodel(dir, {"report", "YAGI12.DAT", "--model", "emf", "--takeoff", "20"});
  char fbText[32];
  std::snprintf(fbText, sizeof fbText, "%.2f", fb);
  EXPECT_NE(text.out.find("\nFront-to-back        " + std::string(fbText) + " dB at 20.00 deg take-off\n"),
            std::string::npos)
      << text.out;
  EXPECT_NE(text.out.find(" at 20.00 deg take-off, elevation "), std::string::npos);
  const std::string takeoff = JsonValue(plain.out, "takeoff_deg");
  EXPECT_NE(text.out.find("dBd) at " + takeoff + " deg take-off\n"), std::string::npos) << text.out;

  auto csv = Arrmodel(dir, {"report", "YAGI12.DAT", "--model", "emf", "--format", "csv", "--takeoff", "20"});
  EXPECT_NE(csv.out.find("," + takeoff + ",20," + JsonValue(at.out, "front_to_back_db") + ","), std::string::npos)
      << csv.out;
}

TEST(SweepMode, BandEdgesAtTheEndsOfTheSweepAreMarked) {
  // YAGI12.DAT: SWR 1.34 at 146 MHz, rising to 2.04 at 151 MHz.
  struct Case {
    std::string from, to;
    const char* open;      // JSON
    const char* csvOpen;   // CSV
    const char* text;      // the 2:1 line
  } cases[] = {
      {"146", "151", "[\"low\"]", "low", "<= 146.0000 MHz (sweep end) to 150.8595 MHz, at least 4.8595 MHz wide"},
      {"146", "148", "[\"low\", \"high\"]", "low high",
       "<= 146.0000 MHz (sweep end) to >= 148.0000 MHz (sweep end), at least 2.0000 MHz wide"},
      {"141", "148", "[\"high\"]", "high", ">= 148.0000 MHz (sweep end)"},
      {"130", "160", "[]", "", ""},
  };
  e2e::WorkDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from + " to " + c.to);
    const std::vector<std::string> sweep = {"sweep", "YAGI12.DAT", "--model", "emf", "--from", c.from, "--to", c.to,
                                            "--step", "1"};
    auto j = sweep;
    j.insert(j.end(), {"--format", "json", "--plots"});
    auto json = Arrmodel(dir, j);
    ASSERT_EQ(json.status, 0) << json.err;
    EXPECT_EQ(JsonValue(json.out, "bandwidth_swr2_open"), c.open);
    const std::string swrFile = dir.Read("SWEEPSWR.DAT");
    const std::string subtitle = swrFile.substr(swrFile.find("\r\n", swrFile.find("\r\n") + 2) + 2);
    const bool marked = subtitle.substr(0, subtitle.find("\r\n")).find("(sweep end") != std::string::npos;
    EXPECT_EQ(marked, std::string(c.open) != "[]") << subtitle;
    auto t = Arrmodel(dir, sweep);
    const std::size_t line = t.out.find("SWR 2:1 bandwidth    ");
    ASSERT_NE(line, std::string::npos);
    const std::string band = t.out.substr(line + 21, t.out.find('\n', line) - line - 21);
    if (*c.text)
      EXPECT_NE(band.find(c.text), std::string::npos) << band;
    else
      EXPECT_EQ(band.find("sweep end"), std::string::npos) << band;
    auto v = sweep;
    v.insert(v.end(), {"--format", "csv"});
    auto csv = Arrmodel(dir, v);
    const std::size_t b = csv.out.find("\nbandwidth,low_mhz,high_mhz,open\nswr2,");
    ASSERT_NE(b, std::string::npos) << csv.out;
    const std::string row = csv.out.substr(b + 33, csv.out.find('\n', b + 33) - b - 33);
    EXPECT_EQ(row.substr(row.rfind(',') + 1), c.csvOpen) << row;
  }
  // The SWR plot names both edges, the open one marked.
  Arrmodel(dir, {"sweep", "YAGI12.DAT", "--model", "emf", "--from", "146", "--to", "151", "--step", "1", "--plots"});
  EXPECT_NE(dir.Read("SWEEPSWR.DAT").find("\r\nYAGI12.DAT   Z0=50 ohms   2:1 band 146.0 (sweep end) to 150.9 MHz\r\n"),
            std::string::npos);
}

TEST(CommandLine, NumericOptionsOutsideTheirRangeNameTheOptionAndTheRange) {
  struct Case {
    const char* program;
    std::vector<std::string> args;
    std::string message;  // the first line on standard error
  };
  const std::string yagi = "YAGI12.DAT";
  const std::string band = "--band must be F1:F2 with F1 below F2, each 0.000001 to 1000000 MHz, not '";
  const std::vector<Case> cases = {
      {ARRMODEL_BIN, {"report", yagi, "--z0", "nan"}, "--z0 must be above 0 and at most 1000000 ohms, not 'nan'"},
      {ARRMODEL_BIN, {"report", yagi, "--z0", "1e400"}, "--z0 must be above 0 and at most 1000000 ohms, not '1e400'"},
      {ARRMODEL_BIN, {"report", yagi, "--z0", "0"}, "--z0 must be above 0 and at most 1000000 ohms, not '0'"},
      {ARRMODEL_BIN, {"report", yagi, "--azimuth", "inf"}, "--azimuth must be -90 to 90 degrees, not 'inf'"},
      {ARRMODEL_BIN, {"report", yagi, "--azimuth", "-90.5"}, "--azimuth must be -90 to 90 degrees, not '-90.5'"},
      {ARRMODEL_BIN, {"report", yagi, "--takeoff", "-1e-9"}, "--takeoff must be 0 to 89 degrees, not '-1e-9'"},
      {ARRMODEL_BIN, {"report", yagi, "--segments", "4"},
       "--segments must be auto or an odd whole number from 3 to 201, not '4'"},
      {ARRMODEL_BIN, {"report", yagi, "--segments", "203"},
       "--segments must be auto or an odd whole number from 3 to 201, not '203'"},
      {ARRMODEL_BIN, {"nec", yagi, "--segments", "1e9"},
       "--segments must be auto or an odd whole number from 1 to 201, not '1e9'"},
      {ARRMODEL_BIN, {"nec", yagi, "--takeoff", "NaN"}, "--takeoff must be 0 to 89 degrees, not 'NaN'"},
      {ARRMODEL_BIN, {"report", yagi, "--segments", "Auto"},
       "--segments must be auto or an odd whole number from 3 to 201, not 'Auto'"},
      {ARRMODEL_BIN, {"report", yagi, "--feed-gap", "0"}, "--feed-gap must be above 0 and at most 100000 mm, not '0'"},
      {ARRMODEL_BIN, {"nec", yagi, "--feed-gap", "inf"}, "--feed-gap must be above 0 and at most 100000 mm, not 'inf'"},
      {ARRMODEL_BIN, {"sweep", yagi, "--from", "144", "--to", "148", "--step", "1", "--model", "emf", "--feed-gap", "5"},
       "--feed-gap applies to the moment model only"},
      {ARRMODEL_BIN, {"sweep", yagi, "--from", "1e303", "--to", "1e303", "--step", "1"},
       "--from must be 0.000001 to 1000000 MHz, not '1e303'"},
      {ARRMODEL_BIN, {"sweep", yagi, "--from", "144", "--to", "148", "--step", "1e-320"},
       "--step must be 0.000001 to 1000000 MHz, not '1e-320'"},
      {ARRMODEL_BIN, {"sweep", yagi, "--from", "0", "--to", "148", "--step", "1"},
       "--from must be 0.000001 to 1000000 MHz, not '0'"},
      {ARRMODEL_BIN, {"tune", yagi, "--z0", "nan"}, "--z0 must be above 0 and at most 1000000 ohms, not 'nan'"},
      {ARRMODEL_BIN, {"tune", yagi, "--z0", "-inf"}, "--z0 must be above 0 and at most 1000000 ohms, not '-inf'"},
      {ARRMODEL_BIN, {"tune", yagi, "--z0", "1e400"}, "--z0 must be above 0 and at most 1000000 ohms, not '1e400'"},
      {ARRMODEL_BIN, {"tune", yagi, "--segments", "nan"},
       "--segments must be auto or an odd whole number from 3 to 201, not 'nan'"},
      {ARRMODEL_BIN, {"tune", yagi, "--segments", "1"},
       "--segments must be auto or an odd whole number from 3 to 201, not '1'"},
      {ARRMODEL_BIN, {"tune", yagi, "--band", "nan:146"}, band + "nan:146'"},
      {ARRMODEL_BIN, {"tune", yagi, "--band", "140:inf"}, band + "140:inf'"},
      {ARRMODEL_BIN, {"tune", yagi, "--band", "140:1e400"}, band + "140:1e400'"},
      {ARRMODEL_BIN, {"tune", yagi, "--band", "0:146"}, band + "0:146'"},
      {ARRMODEL_BIN, {"tune", yagi, "--band", "140:2e6"}, band + "140:2e6'"},
      {ARRMODEL_BIN, {"tune", yagi, "--band", "146:140"}, band + "146:140'"},
      {ARRMODEL_BIN, {"tune", yagi, "--band", "146"}, band + "146'"},
      {ARRMODEL_BIN, {"tune", yagi, "--band", "140:"}, band + "140:'"},
      {ARRDSIGN_BIN, {"list", "--frequency", "nan"}, "--frequency must be 1 to 9999 MHz, not 'nan'"},
      {ARRDSIGN_BIN, {"list", "--frequency", "1e40"}, "--frequency must be 1 to 9999 MHz, not '1e40'"},
      {ARRDSIGN_BIN, {"write", "--design", "inf", "--frequency", "146", "OUT.DAT"}, "--design must be 1 to 11, not 'inf'"},
      {ARRDSIGN_BIN, {"write", "--design", "1", "--frequency", "146", "--ground", "0.005,nan,10", "OUT.DAT"},
       "--ground must be SIGMA,EPSR,HEIGHT with the dielectric constant EPSR 1 to 100, not '0.005,nan,10'"},
      {ARRDSIGN_BIN, {"write", "--design", "1", "--frequency", "146", "--ground", "2e9,13,10", "OUT.DAT"},
       "--ground must be SIGMA,EPSR,HEIGHT with the conductivity SIGMA 0 to 1E9 S/m, not '2e9,13,10'"},
      {ARRDSIGN_BIN, {"write", "--design", "1", "--frequency", "146", "--ground", "0.005,13,1e39", "OUT.DAT"},
       "--ground must be SIGMA,EPSR,HEIGHT with the height HEIGHT above 0 m (at most 3.4E38 m), not '0.005,13,1e39'"},
  };
  e2e::WorkDir dir;
  for (const Case& c : cases) {
    auto r = e2e::RunPiped(c.program, c.args, dir.Path());
    const std::string program = std::string(c.program) == ARRMODEL_BIN ? "arrmodel" : "arrdsign";
    EXPECT_EQ(r.status, 2) << c.message;
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), program + ": " + c.message);
    EXPECT_EQ(r.out, "");
  }
  EXPECT_FALSE(dir.Exists("OUT.DAT"));
}

namespace {

// The value of "key" in the convergence row of figure, and in a plain
// report (the impedance's members and the pattern figures alike).
std::string ConvergenceValue(const std::string& json, const std::string& figure, const std::string& key) {
  const std::size_t row = json.find("{\"figure\": \"" + figure + "\"");
  return row == std::string::npos ? "<no row " + figure + ">" : JsonValue(json, key, row);
}

const char* const kConvergenceFigures[] = {"r_ohm", "x_ohm", "max_gain_dbi", "front_to_back_db",
                                           "front_to_rear_db", "beamwidth_azimuth_deg", "beamwidth_elevation_deg"};

}  // namespace

// report --convergence: the figures at the chosen segmentation and at about
// twice it are those of two reports run apart at the two settings, and the
// verdict follows their changes.
TEST(ReportMode, ConvergenceIsTwoIndependentReportsCompared) {
  e2e::WorkDir dir;
  // Three segments per element against seven: far from settled.
  auto coarse = Arrmodel(dir, {"report", "YAGI12.DAT", "--segments", "3", "--convergence", "--format", "json"});
  ASSERT_EQ(coarse.status, 0) << coarse.err;
  auto three = Arrmodel(dir, {"report", "YAGI12.DAT", "--segments", "3", "--format", "json"});
  auto seven = Arrmodel(dir, {"report", "YAGI12.DAT", "--segments", "7", "--format", "json"});
  EXPECT_EQ(JsonValue(coarse.out, "refined_segments"), JsonValue(seven.out, "segments"));
  for (const char* f : kConvergenceFigures) {
    SCOPED_TRACE(f);
    EXPECT_EQ(ConvergenceValue(coarse.out, f, "value"), JsonValue(three.out, f));
    EXPECT_EQ(ConvergenceValue(coarse.out, f, "refined"), JsonValue(seven.out, f));
  }
  // The gain moves by 0.14 dB, ten times its limit of 0.015 dB.
  EXPECT_NEAR(std::stod(ConvergenceValue(coarse.out, "max_gain_dbi", "change")),
              std::stod(JsonValue(seven.out, "max_gain_dbi")) - std::stod(JsonValue(three.out, "max_gain_dbi")), 1e-12);
  EXPECT_EQ(ConvergenceValue(coarse.out, "max_gain_dbi", "settled"), "false");
  EXPECT_EQ(ConvergenceValue(coarse.out, "max_gain_dbi", "limit"), "0.015");
  // The limit of R and X is 1 % of |Zin| at the chosen setting.
  const double r = std::stod(JsonValue(three.out, "r_ohm")), x = std::stod(JsonValue(three.out, "x_ohm"));
  EXPECT_NEAR(std::stod(ConvergenceValue(coarse.out, "x_ohm", "limit")), 0.01 * std::hypot(r, x), 1e-12);
  EXPECT_EQ(JsonValue(coarse.out, "settled", coarse.out.find("\"convergence\"")), "false");
  // The plain report is the same with the convergence added.
  EXPECT_EQ(JsonValue(coarse.out, "currents"), JsonValue(three.out, "currents"));

  // A thin dipole (1 mm at 146 MHz) at its automatic counts has settled;
  // the refined analysis is the seam's at twice the automatic counts.
  dir.Write("DIPOLE.DAT", " 146 , 0 , 1 , 9999 , 1\r\n 0\r\n 0.98\r\n .1\r\n");
  auto thin = Arrmodel(dir, {"report", "DIPOLE.DAT", "--convergence", "--format", "json"});
  ASSERT_EQ(thin.status, 0) << thin.err;
  auto plain = Arrmodel(dir, {"report", "DIPOLE.DAT", "--format", "json"});
  analysis::ArrayReport twice;
  {
    ScopedWorkDir here;
    ScopedVirtualPlatform v;
    ScopedWorkDir::Write("DIPOLE.DAT", dir.Read("DIPOLE.DAT"));
    analysis::ModelChoice refined;
    refined.kind = analysis::ModelKind::Moment;
    refined.refinement = 2;
    twice = analysis::Analyse("DIPOLE.DAT", nullptr, 50, refined);
  }
  ASSERT_EQ(twice.segments.size(), 1u);
  EXPECT_EQ(JsonValue(thin.out, "refined_segments"), "[" + std::to_string(twice.segments[0]) + "]");
  EXPECT_EQ(ConvergenceValue(thin.out, "r_ohm", "refined"), base::JsonNumber(twice.solution.zin.re));
  EXPECT_EQ(ConvergenceValue(thin.out, "max_gain_dbi", "refined"), base::JsonNumber(twice.figures.maxGainDbi));
  for (const char* f : kConvergenceFigures) EXPECT_EQ(ConvergenceValue(thin.out, f, "value"), JsonValue(plain.out, f)) << f;
  EXPECT_EQ(JsonValue(thin.out, "settled", thin.out.find("\"convergence\"")), "true");
  // How sharply it is tuned: its figures against those of a dipole 0.1 %
  // longer, at the same segments (the file's 0.98098 m read as the file
  // reader reads it, within some 1e-8 m of 0.98 x 1.001).
  dir.Write("LONGER.DAT", " 146 , 0 , 1 , 9999 , 1\r\n 0\r\n 0.98098\r\n .1\r\n");
  auto longer = Arrmodel(dir, {"report", "LONGER.DAT", "--format", "json"});
  ASSERT_EQ(JsonValue(longer.out, "segments"), JsonValue(plain.out, "segments"));
  for (const char* f : {"r_ohm", "x_ohm", "max_gain_dbi"})
    EXPECT_NEAR(std::stod(ConvergenceValue(thin.out, f, "longer")),
                std::stod(JsonValue(longer.out, f)) - std::stod(JsonValue(plain.out, f)), 2e-5)
        << f;
  EXPECT_EQ(JsonValue(thin.out, "sharply_tuned", thin.out.find("\"convergence\"")), "false");

  // Design 11 at 2320 MHz with rods 2 mm thick is so sharply tuned (Zin
  // moves by 14 ohm, more than |Zin|, with every element 0.1 % longer) that
  // the 0.2 ohm its Zin moves at twice the segments is not settled, and the
  // verdict says that this is less than what 0.01 % longer elements do.
  ASSERT_EQ(e2e::RunPiped(ARRDSIGN_BIN, {"write", "--design", "11", "--frequency", "2320", "SHARP.DAT"}, dir.Path()).status, 0);
  {
    std::string file = dir.Read("SHARP.DAT");
    std::vector<std::string> lines;
    for (std::size_t at = 0; at <= file.size();) {
      const std::size_t end = std::min(file.find("\r\n", at), file.size());
      lines.push_back(file.substr(at, end - at));
      at = end + 2;
    }
    std::string diameters;
    for (int e = 0; e < 22; ++e) diameters += e ? ", 0.2" : " 0.2";
    lines[3] = diameters;
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) out += (i ? "\r\n" : "") + lines[i];
    dir.Write("SHARP.DAT", out);
  }
  auto sharp = Arrmodel(dir, {"report", "SHARP.DAT", "--convergence", "--format", "json"});
  ASSERT_EQ(sharp.status, 0) << sharp.err;
  EXPECT_EQ(JsonValue(sharp.out, "settled", sharp.out.find("\"convergence\"")), "false");
  EXPECT_EQ(JsonValue(sharp.out, "sharply_tuned", sharp.out.find("\"convergence\"")), "true");
  EXPECT_GT(std::fabs(std::stod(ConvergenceValue(sharp.out, "x_ohm", "longer"))), 5.0);
  EXPECT_NE(JsonValue(sharp.out, "summary", sharp.out.find("\"convergence\"")).find("but the array is sharply tuned"),
            std::string::npos);

  // The verdict in the other formats.
  auto text = Arrmodel(dir, {"report", "YAGI12.DAT", "--segments", "3", "--convergence"});
  EXPECT_NE(text.out.find("\nVerdict              not settled: R, X, the gain, F/B, F/R and the azimuth beamwidth moved"),
            std::string::npos)
      << text.out;
  EXPECT_NE(Arrmodel(dir, {"report", "DIPOLE.DAT", "--convergence", "--format", "csv"}).out.find("\nall,,,,,true,\n"),
            std::string::npos);
  EXPECT_NE(Arrmodel(dir, {"report", "DIPOLE.DAT", "--convergence", "--format", "html"}).out.find("Verdict: settled"),
            std::string::npos);

  // Usage errors: the induced-EMF model has no segments, and 2K+1 must stay
  // within 201.
  struct Refusal {
    std::vector<std::string> args;
    std::string message;
  } refusals[] = {
      {{"--model", "emf"}, "--convergence applies to the moment model only"},
      {{"--model", "both"}, "--convergence checks the moment model: not with --model both"},
      {{"--segments", "101"}, "--convergence compares --segments K with 2K+1 segments, at most 201: K at most 99"},
  };
  for (const Refusal& c : refusals) {
    std::vector<std::string> args = {"report", "YAGI12.DAT", "--convergence"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    auto refused = Arrmodel(dir, args);
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.err.substr(0, refused.err.find('\n')), "arrmodel: " + c.message);
  }
  EXPECT_EQ(Arrmodel(dir, {"report", "YAGI12.DAT", "--convergence", "--segments", "99"}).status, 0);
}

// --ground-model: the moment model's real ground taken exactly (Sommerfeld)
// or by reflection coefficients, named in the Model line and the JSON; the
// two agree high over the ground and part low over it, where the exact
// ground's Zin stands nearer nec2c's GN 2 (README, "The exact ground").
TEST(ReportMode, GroundModelIsChosenAndNamed) {
  e2e::WorkDir dir;
  // Two elements at 146 MHz, 0.2 and 2 wavelengths over average ground.
  dir.Write("LOW.DAT", " 146, .005, 13, .4107, 2\r\n 0, .41\r\n 1.0, .96\r\n .5, .5\r\n");
  dir.Write("HIGH.DAT", " 146, .005, 13, 4.107, 2\r\n 0, .41\r\n 1.0, .96\r\n .5, .5\r\n");
  auto zin = [&](const std::string& file, const std::string& model) {
    const auto r = Arrmodel(dir, {"report", file, "--format", "json", "--ground-model", model});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(JsonValue(r.out, "ground_model"), "\"" + model + "\"");
    return std::complex<double>(std::stod(JsonValue(r.out, "r_ohm")), std::stod(JsonValue(r.out, "x_ohm")));
  };
  const std::complex<double> lowExact = zin("LOW.DAT", "sommerfeld"), lowReflection = zin("LOW.DAT", "reflection");
  const std::complex<double> highExact = zin("HIGH.DAT", "sommerfeld"), highReflection = zin("HIGH.DAT", "reflection");
  EXPECT_GT(std::abs(lowExact - lowReflection), 0.01 * std::abs(lowReflection));
  EXPECT_LT(std::abs(highExact - highReflection), 0.005 * std::abs(highReflection));
  const auto text = Arrmodel(dir, {"report", "LOW.DAT", "--ground-model", "sommerfeld"});
  EXPECT_NE(text.out.find(", the exact (Sommerfeld) ground)\n"), std::string::npos) << text.out;
  // By default the ground is taken exactly below 0.75 wavelengths, by
  // reflection coefficients above.
  EXPECT_NE(Arrmodel(dir, {"report", "LOW.DAT"}).out.find(", the exact (Sommerfeld) ground)\n"), std::string::npos);
  EXPECT_NE(Arrmodel(dir, {"report", "HIGH.DAT"}).out.find(", the reflection-coefficient ground)\n"), std::string::npos);
  EXPECT_EQ(Arrmodel(dir, {"report", "LOW.DAT", "--ground-model", "auto"}).out,
            Arrmodel(dir, {"report", "LOW.DAT", "--ground-model", "sommerfeld"}).out);
  const auto sweep = Arrmodel(dir, {"sweep", "LOW.DAT", "--from", "145", "--to", "147", "--step", "1", "--ground-model",
                                    "sommerfeld", "--format", "json"});
  EXPECT_EQ(JsonValue(sweep.out, "ground_model"), "\"sommerfeld\"") << sweep.err;
  // The CSV's last column and the pages name it too.
  const auto sweepCsv = Arrmodel(dir, {"sweep", "LOW.DAT", "--from", "145", "--to", "147", "--step", "1", "--ground-model",
                                       "sommerfeld", "--format", "csv"});
  EXPECT_NE(sweepCsv.out.find(",ground_model\nmoment,145,"), std::string::npos) << sweepCsv.out;
  EXPECT_NE(sweepCsv.out.find(",sommerfeld\nmoment,146,"), std::string::npos) << sweepCsv.out;
  const auto reportCsv = Arrmodel(dir, {"report", "LOW.DAT", "--format", "csv"});
  EXPECT_NE(reportCsv.out.find(",sommerfeld\n"), std::string::npos) << reportCsv.out;
  EXPECT_NE(Arrmodel(dir, {"nec", "LOW.DAT"}).out.find("\nGN 2 "), std::string::npos);
  EXPECT_NE(Arrmodel(dir, {"nec", "HIGH.DAT"}).out.find("\nGN 0 "), std::string::npos);
  for (const char* mode : {"report", "sweep"}) {
    std::vector<std::string> args = {mode, "LOW.DAT", "--ground-model", "sommerfeld", "--format", "html"};
    if (std::string(mode) == "sweep") args.insert(args.end(), {"--from", "145", "--to", "147", "--step", "1"});
    const auto page = Arrmodel(dir, args);
    EXPECT_NE(page.out.find("the moment model over the exact (Sommerfeld) ground."), std::string::npos) << mode;
  }
  // Usage errors: an unknown ground model, and the emf model, which has
  // its own ground.
  const auto bad = Arrmodel(dir, {"report", "LOW.DAT", "--ground-model", "exact"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.err.substr(0, bad.err.find('\n')), "arrmodel: invalid ground model 'exact' (auto, reflection or sommerfeld)");
  const auto emf = Arrmodel(dir, {"report", "LOW.DAT", "--model", "emf", "--ground-model", "sommerfeld"});
  EXPECT_EQ(emf.status, 2);
  EXPECT_EQ(emf.err.substr(0, emf.err.find('\n')), "arrmodel: --ground-model applies to the moment model only");
}
