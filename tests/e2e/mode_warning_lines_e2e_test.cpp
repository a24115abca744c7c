// The warnings of the command-line modes as a user meets them, run as the
// real binaries: none for the stock designs and the delivered sample, one
// line per cause however many elements it concerns, every warning before
// the error of a fault that follows it, a box at the top of every page;
// and the base-current table of the text report, whose columns hold any
// value.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/harness.h"

namespace {

e2e::PipedRun Arrmodel(const e2e::WorkDir& dir, const std::vector<std::string>& args) {
  return e2e::RunPiped(ARRMODEL_BIN, args, dir.Path());
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t b = 0;
  for (std::size_t e; (e = text.find('\n', b)) != std::string::npos; b = e + 1) out.push_back(text.substr(b, e - b));
  return out;
}

std::string Joined(const std::vector<std::string>& args) {
  std::string s;
  for (const std::string& a : args) s += (s.empty() ? "" : " ") + a;
  return s;
}

// An array file of n elements 0.4 m apart at 146 MHz, 5 m over real
// ground, every element of the given length (m) and diameter (cm).
std::string Uniform(int n, const std::string& length, const std::string& diameter) {
  std::string positions, lengths, diameters;
  for (int i = 0; i < n; ++i) {
    const std::string sep = i ? ", " : " ";
    positions += sep + std::to_string(i * 4 / 10) + "." + std::to_string(i * 4 % 10);
    lengths += sep + length;
    diameters += sep + diameter;
  }
  return " 146, .005, 13, 5, " + std::to_string(n) + "\r\n" + positions + "\r\n" + lengths + "\r\n" + diameters + "\r\n";
}

// ------------------------------------------------------- stock arrays

struct Stock {
  int design;  // 0: the delivered YAGI12.DAT
  const char* frequency;
  const char* ground;  // arrdsign's --ground, "" for free space
};

class StockArrays : public testing::TestWithParam<Stock> {};

// Every mode at its defaults says nothing of a stock design or of the
// sample: nothing in them lies outside what the models support.
TEST_P(StockArrays, WarnOfNothingInAnyMode) {
  const Stock& s = GetParam();
  e2e::WorkDir dir;
  std::string file = "YAGI12.DAT", frequency = "146";
  if (s.design != 0) {
    file = "D.DAT";
    frequency = s.frequency;
    std::vector<std::string> args = {"write", "--design", std::to_string(s.design), "--frequency", frequency};
    if (*s.ground) args.insert(args.end(), {"--ground", s.ground});
    args.push_back(file);
    const e2e::PipedRun w = e2e::RunPiped(ARRDSIGN_BIN, args, dir.Path());
    ASSERT_EQ(w.status, 0) << w.err;
  }
  // The sweeps and the optimiser over the file's frequency +-1 %.
  const double f = std::stod(frequency);
  const std::string from = std::to_string(f * 0.99), to = std::to_string(f * 1.01), step = std::to_string(f * 0.01);
  const std::vector<std::vector<std::string>> runs = {
      {"report", file},
      {"report", file, "--model", "emf"},
      {"report", file, "--model", "both", "--format", "json"},
      {"nec", file},
      {"sweep", file, "--from", from, "--to", to, "--step", step},
      {"sweep", file, "--from", from, "--to", to, "--step", step, "--model", "emf", "--format", "csv"},
      {"optimise", file, "--out", "BEST.DAT", "--evaluations", "6"},
  };
  for (const std::vector<std::string>& args : runs) {
    const e2e::PipedRun r = Arrmodel(dir, args);
    EXPECT_EQ(r.status, 0) << Joined(args) << "\n" << r.err;
    EXPECT_EQ(r.err, "") << Joined(args);
  }
  const e2e::PipedRun json = Arrmodel(dir, {"report", file, "--format", "json"});
  EXPECT_NE(json.out.find("\"warnings\": []"), std::string::npos) << json.out;
}

INSTANTIATE_TEST_SUITE_P(DesignsAndSample, StockArrays,
                         testing::Values(Stock{0, "", ""}, Stock{1, "144.5", "0.005,13,10"}, Stock{2, "144.5", "0.005,13,10"},
                                         Stock{3, "144.5", "0.005,13,10"}, Stock{4, "144.5", "0.005,13,10"},
                                         Stock{5, "144.5", "0.005,13,10"}, Stock{6, "144.5", "0.005,13,10"},
                                         Stock{7, "144.5", "0.005,13,10"}, Stock{8, "144.5", "0.005,13,10"},
                                         Stock{9, "144.5", "0.005,13,10"}, Stock{10, "144.5", "0.005,13,10"},
                                         Stock{11, "144.5", "0.005,13,10"}, Stock{1, "432", ""}, Stock{6, "432", ""},
                                         Stock{11, "432", ""}, Stock{1, "14.15", "0.03,20,12"},
                                         Stock{6, "14.15", "0.03,20,12"}, Stock{11, "14.15", "0.03,20,12"}),
                         [](const testing::TestParamInfo<Stock>& info) {
                           if (info.param.design == 0) return std::string("YAGI12");
                           std::string f = info.param.frequency;
                           for (char& c : f) c = c == '.' ? '_' : c;
                           return "D" + std::to_string(info.param.design) + "_" + f;
                         });

// ------------------------------------------------- one line per cause

// 90 elements all outside a limit give one line, naming the element the
// cause applies to most and counting the 89 others, in every mode.
TEST(WarningLines, NinetyElementsOutsideALimitGiveOneLine) {
  e2e::WorkDir dir;
  // 1 m long, 3 cm thick: 33.3 diameters, every element under the moment
  // model's 40 and (at its counts) the deck's segments of the driven
  // element under 2 radii.
  dir.Write("THICK90.DAT", Uniform(90, "1", "3"));
  // 1.9 m, every element above 7 lambda/8 (1.797 m at 146 MHz) and cut.
  dir.Write("LONG90.DAT", Uniform(90, "1.79", ".5"));
  const std::string sweep[] = {"--from", "140", "--to", "150", "--step", "5"};
  struct Case {
    std::vector<std::string> args;
    std::string line;        // the one warning line, or its start
    std::size_t count = 1;   // the optimiser's: one for the start, one for the result
  } cases[] = {
      {{"report", "THICK90.DAT"},
       "Warning: THICK90.DAT: element 1: 1000 mm long, 30.0 mm thick, 33.3 diameters (the stubbiest of the array: "
       "under 40 diameters the end faces, which the moment model leaves out as NEC-2 does, begin to matter; 89 other "
       "elements under 40 diameters too)"},
      {{"sweep", "THICK90.DAT", sweep[0], sweep[1], sweep[2], sweep[3], sweep[4], sweep[5]},
       "Warning: THICK90.DAT: element 1: 1000 mm long, 30.0 mm thick, 33.3 diameters at 140 MHz (the stubbiest"},
      {{"optimise", "THICK90.DAT", "--out", "B.DAT", "--evaluations", "3", "--vary", "positions"},
       "Warning: THICK90.DAT: element 1: 1000 mm long, 30.0 mm thick, 33.3 diameters (the stubbiest", 2},
      {{"nec", "THICK90.DAT"}, "Warning: THICK90.DAT: NEC-2 deck: segments of element 2: "},
      // The strict reader refuses a length outside lambda/8 to 7 lambda/8 at
      // the file's own frequency; at 148 MHz 7 lambda/8 is 1.7725 m.
      {{"sweep", "LONG90.DAT", "--from", "146", "--to", "150", "--step", "2", "--model", "emf"},
       "Warning: LONG90.DAT: length of element 1: 1.79 m in the file, 1.772 m used at 148 MHz (above 7 lambda/8; 89 "
       "other elements too; at 2 of the 3 frequencies, 148 to 150 MHz)"},
      {{"sweep", "LONG90.DAT", "--from", "146", "--to", "150", "--step", "2"},
       "Warning: LONG90.DAT: length of element 1: 1.79 m in the file, 1.772 m used at 148 MHz (above 7 lambda/8; 89 "
       "other elements too; at 2 of the 3 frequencies, 148 to 150 MHz)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Joined(c.args));
    const e2e::PipedRun r = Arrmodel(dir, c.args);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = Lines(r.err);
    ASSERT_EQ(lines.size(), c.count) << r.err;
    EXPECT_EQ(lines[0].substr(0, c.line.size()), c.line);
  }
  // The optimiser names the result's warning too, under the result's name,
  // as a report of the result does.
  const e2e::PipedRun best = Arrmodel(dir, {"report", "B.DAT"});
  ASSERT_EQ(Lines(best.err).size(), 1u) << best.err;
  EXPECT_NE(Lines(best.err)[0].find("; 89 other elements under 40 diameters too)"), std::string::npos);
}

// ------------------------------------------------- warnings, then faults

// Tubes 6 cm thick 3 cm apart: the moment model refuses elements that
// touch.  What the modes warn of first (the stubby elements, a length cut
// at another frequency of a sweep) comes first, the error last.
TEST(WarningLines, ComeBeforeTheErrorOfAFaultAfterThem) {
  e2e::WorkDir dir;
  dir.Write("FAT.DAT", " 146 , .005 , 13 , 10 , 3 \r\n 0, .03, .06\r\n 1.79, 1.7, 1.6\r\n 6, 6, 6\r\n");
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"report", "FAT.DAT"},
           {"report", "FAT.DAT", "--model", "both", "--format", "json"},
           {"sweep", "FAT.DAT", "--from", "146", "--to", "150", "--step", "2"},
           {"optimise", "FAT.DAT", "--out", "O.DAT", "--evaluations", "4"}}) {
    SCOPED_TRACE(Joined(args));
    const e2e::PipedRun r = Arrmodel(dir, args);
    EXPECT_EQ(r.status, 1);
    const std::vector<std::string> lines = Lines(r.err);
    ASSERT_GE(lines.size(), 2u) << r.err;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) EXPECT_EQ(lines[i].rfind("Warning: FAT.DAT: ", 0), 0u) << lines[i];
    EXPECT_EQ(lines.back(), "Error: Bad input: moment model: elements 1 and 2 touch: their axes are 30.0 mm apart and "
                            "their radii add up to 60.0 mm");
    // JSON results carry the error in their own form.
    EXPECT_EQ(r.out, args.back() == "json" ? "{\"error\": \"" + lines.back().substr(7) + "\"}\n" : "");
  }
  EXPECT_FALSE(dir.Exists("O.DAT"));
}

// ------------------------------------------------------ the pages' box

// A height the induced-EMF model cuts (10 m at 432 MHz, over 5 wavelengths:
// 3.4699 m) is named in a box under the title of each page, escaped as
// HTML, before any other section; a page without warnings has no box.
TEST(WarningLines, EveryPageShowsThemInABoxAtTheTop) {
  e2e::WorkDir dir;
  dir.Write("A&B.DAT", " 432, .005, 13, 10, 2\r\n 0, .1\r\n .34, .33\r\n .5, .5\r\n");
  const std::string line = "Warning: A&amp;B.DAT: height: 10 m in the file, ";
  struct Case {
    std::vector<std::string> args;
    std::string used;  // 5 wavelengths at 432 MHz, 3.46991 m; at 430, 3.48605 m
  } cases[] = {
      {{"report", "A&B.DAT", "--model", "emf", "--format", "html"}, "3.46 m used (above 5 wavelengths"},
      {{"sweep", "A&B.DAT", "--model", "emf", "--from", "430", "--to", "434", "--step", "2", "--format", "html"},
       "3.48 m used at 430 MHz (above 5 wavelengths"},
      {{"optimise", "A&B.DAT", "--model", "emf", "--out", "B.DAT", "--evaluations", "4", "--format", "html"},
       "3.46 m used (above 5 wavelengths"}};
  for (const Case& c : cases) {
    const std::vector<std::string>& args = c.args;
    SCOPED_TRACE(args[0]);
    const e2e::PipedRun r = Arrmodel(dir, args);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_FALSE(r.err.empty());
    const std::size_t title = r.out.find("</h1>"), box = r.out.find("<section id=\"warnings\"");
    ASSERT_NE(box, std::string::npos);
    EXPECT_LT(title, box);
    EXPECT_LT(box, r.out.find("<section", box + 1));
    const std::size_t end = r.out.find("</section>", box);
    const std::size_t at = r.out.find(line + c.used, box);
    EXPECT_LT(at, end) << r.out.substr(box, 800);
    // Every line of standard error is in the box.
    for (std::string l : Lines(r.err)) {
      for (std::size_t p = 0; (p = l.find('&', p)) != std::string::npos; p += 5) l.replace(p, 1, "&amp;");
      EXPECT_LT(r.out.find("<li>" + l + "</li>", box), end) << l;
    }
  }
  const e2e::PipedRun clean = Arrmodel(dir, {"report", "YAGI12.DAT", "--format", "html"});
  ASSERT_EQ(clean.status, 0);
  EXPECT_EQ(clean.out.find("id=\"warnings\""), std::string::npos);
}

// ------------------------------------------------- the current table

// A driven element near its anti-resonance (1.7 m at 146 MHz) beside a
// resonant one: the induced-EMF model gives it a negative input resistance
// and the reflector about 16 times its current.  The percent column widens
// for every row instead of breaking, and the heading stays over it.
TEST(ReportText, CurrentColumnsStayAlignedForAnyValue) {
  e2e::WorkDir dir;
  dir.Write("PAR.DAT", " 146, 0, 1, 3, 2\r\n 0, .05\r\n .97, 1.7\r\n .5, .5\r\n");
  const e2e::PipedRun r = Arrmodel(dir, {"report", "PAR.DAT", "--model", "emf"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> lines = Lines(r.out);
  std::size_t heading = 0;
  while (heading < lines.size() && lines[heading].find("Elem. No.") == std::string::npos) ++heading;
  ASSERT_EQ(heading + 3, lines.size()) << r.out;
  EXPECT_EQ(r.out.find('%'), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Input impedance      -"), std::string::npos) << r.out;
  // Every row as long as the heading, the last column right-aligned
  // under "Percent", one blank at least between columns.
  for (std::size_t i = heading + 1; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].size(), lines[heading].size()) << lines[i];
    EXPECT_EQ(lines[i].find("  "), 0u);
  }
  const std::string& reflector = lines[heading + 1];
  const double percent = std::stod(reflector.substr(reflector.rfind(' ') + 1));
  EXPECT_GT(percent, 1000);
  EXPECT_EQ(lines[heading + 2].substr(lines[heading + 2].size() - 7), " 100.00");
}

}  // namespace
