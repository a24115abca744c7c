// The NEC-2 deck of an array: its cards for a small array written out by
// hand from the card formats, its refusals, and a cross-check with nec2c
// (NEC-2 in C) on decks of the stock designs and of small arrays: nec2c must
// read every card, and its gain must agree with the model's to within the
// known distance between an induced-EMF model and NEC's moment method.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "design/design_program.h"
#include "analysis/array_file.h"
#include "analysis/array_model.h"
#include "analysis/nec_export.h"
#include "base/numeric.h"
#include "analysis/analysis_stages.h"
#include "base/run_constants.h"
#include "emf/assembly.h"
#include "emf/ground.h"
#include "emf/solution.h"
#include "patterns/far_field.h"
#include "base/fault.h"
#include "test_support.h"

namespace {

using emf::Complex;
using testing_support::ScopedVirtualPlatform;
using testing_support::ScopedWorkDir;

// The array file of the two-element example: reflector 5.2 m and driven
// element 4.8 m, 2.5 m apart, 10 m up, 2.5 cm thick, at 29.98 MHz.
std::string TwoElementFile(const char* ground) {
  return std::string(" 29.98 , ") + ground + " , 10 , 2\r\n 0, 2.5\r\n 5.2, 4.8\r\n 2.5, 2.5\r\n";
}

base::ArraySpec ReadArray(const std::string& name, const std::string& bytes) {
  ScopedWorkDir::Write(name, bytes);
  base::ArraySpec spec;
  EXPECT_EQ(analysis::ReadArrayFile(name, spec), analysis::ReadOutcome::Ok);
  return spec;
}

std::vector<std::string> Cards(const std::string& deck) {
  std::vector<std::string> cards;
  std::istringstream in(deck);
  for (std::string line; std::getline(in, line);) cards.push_back(line);
  return cards;
}

class NecDeckTest : public ::testing::Test {
 protected:
  ScopedWorkDir dir;
  ScopedVirtualPlatform vp;
};

TEST_F(NecDeckTest, TwoElementsOverGround) {
  const base::ArraySpec spec = ReadArray("TWO.DAT", TwoElementFile(".005 , 13"));
  analysis::NecOptions o;
  o.segments = 29;
  o.azimuthDeg = 30;
  o.takeoffDeg = 12.5;
  const std::vector<std::string> cards = Cards(analysis::NecDeck(spec, "TWO.DAT", o));
  ASSERT_EQ(cards.size(), 13u);
  EXPECT_EQ(cards[0], "CM Array TWO.DAT");
  for (int i = 1; i < 3; ++i) EXPECT_EQ(cards[i].substr(0, 3), "CM ");
  EXPECT_EQ(cards[3].substr(0, 3), "CE ");
  const std::vector<std::string> rest(cards.begin() + 4, cards.end());
  const std::vector<std::string> expected = {
      "GW 1 29 -2.6 0 10 2.6 0 10 0.0125",  // 17.9 cm segments, 14.3 radii: no EK card
      "GW 2 29 -2.4 2.5 10 2.4 2.5 10 0.0125",
      "GE 1",
      "GN 0 0 0 0 13 0.005",
      "EX 0 2 15 0 1 0",
      "FR 0 1 0 0 29.98 0",
      "RP 0 181 1 1000 -90 120 1 0",  // theta -90..90 in the plane of azimuth 30 (phi 120)
      "RP 0 1 361 1000 77.5 0 0 1",   // all round at 12.5 deg above the horizon
      "EN",
  };
  EXPECT_EQ(rest, expected);

  // 61 segments of the driven element are 7.9 cm, 6.3 radii: the deck asks
  // for NEC-2's extended thin-wire kernel among its control cards.
  o.segments = 61;
  const std::string thin = analysis::NecDeck(spec, "TWO.DAT", o);
  EXPECT_NE(thin.find("\nGE 1\nGN 0 0 0 0 13 0.005\nEK 0\nEX 0 2 31 0 1 0\n"), std::string::npos) << thin;
  o.segments = 59;  // 8.1 cm, 6.5 radii on the 4.8 m element
  EXPECT_NE(analysis::NecDeck(spec, "TWO.DAT", o).find("\nEK 0\n"), std::string::npos);
  o.segments = 47;  // 10.2 cm, 8.2 radii
  EXPECT_EQ(analysis::NecDeck(spec, "TWO.DAT", o).find("\nEK"), std::string::npos);
}

TEST_F(NecDeckTest, GroundCardsFollowTheModelsFreeSpaceTest) {
  struct Case {
    const char* ground;  // conductivity , dielectric constant
    bool sommerfeld;
    std::vector<std::string> cards;  // the ground cards of the deck
  };
  const Case cases[] = {
      {"0 , 1", false, {"GE 0"}},
      {"0 , 1", true, {"GE 0"}},
      // |n| = 1 although n is not 1: the patterns take it for free space.
      {".001332444444 , .6", false, {"GE 0"}},
      {".005 , 13", true, {"GE 1", "GN 2 0 0 0 13 0.005"}},
      {"0 , 4", false, {"GE 1", "GN 0 0 0 0 4 0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ground);
    analysis::NecOptions o;
    o.sommerfeld = c.sommerfeld;
    const std::vector<std::string> cards = Cards(analysis::NecDeck(ReadArray("TWO.DAT", TwoElementFile(c.ground)), "T", o));
    std::vector<std::string> ground;
    for (const std::string& card : cards)
      if (card.rfind("GE", 0) == 0 || card.rfind("GN", 0) == 0) ground.push_back(card);
    EXPECT_EQ(ground, c.cards);
  }
}

TEST_F(NecDeckTest, OneElementIsFedAtItsCentreSegment) {
  const base::ArraySpec spec = ReadArray("ONE.DAT", " 146 , 0 , 1 , 3 , 1\r\n 0\r\n 1\r\n 1\r\n");
  analysis::NecOptions o;
  o.segments = 7;
  const std::string deck = analysis::NecDeck(spec, "ONE.DAT", o);
  EXPECT_NE(deck.find("\nGW 1 7 -0.5 0 3 0.5 0 3 0.005\n"), std::string::npos) << deck;
  EXPECT_NE(deck.find("\nEX 0 1 4 0 1 0\n"), std::string::npos) << deck;
}

TEST_F(NecDeckTest, RefusesWhatNecCannotRead) {
  const base::ArraySpec spec = ReadArray("TWO.DAT", TwoElementFile("0 , 1"));
  for (int k : {1, 3, 21, 101}) EXPECT_TRUE(analysis::ValidSegmentCount(k)) << k;
  EXPECT_FALSE(analysis::ValidSegmentCount(0));  // (0 in the options: the model's own counts)
  for (int k : {-1, -3, 2, 20}) {
    EXPECT_FALSE(analysis::ValidSegmentCount(k)) << k;
    analysis::NecOptions o;
    o.segments = k;
    EXPECT_THROW(analysis::NecDeck(spec, "T", o), base::ProgramFault) << k;
  }
  analysis::NecOptions o;
  o.azimuthDeg = std::nan("");
  EXPECT_THROW(analysis::NecDeck(spec, "T", o), base::ProgramFault);
}

// The wires of a deck as nec2c reads them: per GW card, in order, the tag,
// the segment count and the seven reals.
struct Wire {
  int tag = 0, segments = 0;
  double x1, y1, z1, x2, y2, z2, radius;
};

std::vector<Wire> Wires(const std::vector<std::string>& cards) {
  std::vector<Wire> wires;
  for (const std::string& c : cards) {
    if (c.rfind("GW ", 0) != 0) continue;
    std::istringstream in(c.substr(3));
    Wire w;
    in >> w.tag >> w.segments >> w.x1 >> w.y1 >> w.z1 >> w.x2 >> w.y2 >> w.z2 >> w.radius;
    EXPECT_FALSE(in.fail()) << c;
    wires.push_back(w);
  }
  return wires;
}

// Numbers are written to read back to the same double: the clamped height
// and lengths and the relative positions carry all 17 digits.  A card never
// runs past the column where nec2c cuts its input (a card of 17-digit values
// that would is written with fewer digits), and a name with line breaks
// stays inside its comment card.
TEST_F(NecDeckTest, NumbersRoundTripAndCardsStayReadable) {
  // Read from a file: the zeros before the points make room on the cards.
  const base::ArraySpec read =
      ReadArray("ODD.DAT", " 146.3 , .0051 , 13.7 , .3141592653589793 , 3\r\n 3.5, 3.7, 4.0\r\n 9, 0.01, 0.9876543\r\n .8, .8, .8\r\n");
  // Made by hand: seven 17-digit values do not fit on one card.
  base::ArraySpec made = read;
  made.height = 1 / 9.0;
  made.position = {0, 1 / 7.0, 2 / 7.0};
  made.length = {2 / 3.0, 2 / 3.0, 2 / 3.0};
  made.diameterCm = {2 / 7.0, 2 / 7.0, 2 / 7.0};
  struct Case {
    const char* what;
    const base::ArraySpec& spec;
    double tolerance;  // relative
  };
  for (const Case& c : {Case{"read", read, 0}, Case{"made", made, 1e-13}}) {
    SCOPED_TRACE(c.what);
    const std::vector<std::string> cards = Cards(analysis::NecDeck(c.spec, "ODD\nEN\r.DAT", {}));
    EXPECT_EQ(cards[0], "CM Array ODD EN .DAT");
    EXPECT_EQ(std::count(cards.begin(), cards.end(), "EN"), 1);
    for (const std::string& card : cards) EXPECT_LE(card.size(), analysis::kMaxCardLength) << card;
    const std::vector<Wire> wires = Wires(cards);
    ASSERT_EQ(wires.size(), 3u);
    analysis::ModelChoice moment;
    moment.kind = analysis::ModelKind::Moment;
    const std::vector<int> modelSegments =
        analysis::AnalyseWith(c.spec, emf::ComputeGroundIndex(c.spec.dielectricConstant, c.spec.conductivity,
                                                              c.spec.frequencyMHz),
                              moment)
            .segments;
    ASSERT_EQ(modelSegments.size(), 3u);
    auto expect = [&c](double got, double want) { EXPECT_NEAR(got, want, c.tolerance * std::fabs(want)); };
    for (int m = 0; m < 3; ++m) {
      const Wire& w = wires[m];
      EXPECT_EQ(w.tag, m + 1);
      // The moment model's own count of the element, as its analysis used it.
      EXPECT_EQ(w.segments, modelSegments[static_cast<std::size_t>(m)]);
      expect(w.x1, -c.spec.length[m] / 2);
      expect(w.x2, c.spec.length[m] / 2);
      expect(w.y1, c.spec.position[m]);
      expect(w.y2, c.spec.position[m]);
      expect(w.z1, c.spec.height);
      expect(w.z2, c.spec.height);
      // Half the diameter in metres, as the model's assembly forms it.
      expect(w.radius, base::store(base::ext(c.spec.diameterCm[m]) / 200));
    }
  }
}

// ---------------------------------------------------------------------------
// Cross-check with nec2c.

bool Nec2cAvailable() { return std::system("command -v nec2c >/dev/null 2>&1") == 0; }

struct PatternPoint {
  double theta, phi, totalDbi;
};

// What nec2c reports for a deck: the source line of its input parameters
// and the points of each radiation pattern.
struct NecRun {
  int segmentsUsed = 0;
  int feedTag = 0, feedSegment = 0;
  Complex zin;
  std::vector<std::vector<PatternPoint>> patterns;
  std::string output;
};

NecRun RunNec2c(const std::string& deck) {
  ScopedWorkDir::Write("DECK.NEC", deck);
  NecRun run;
  if (std::system("nec2c -i DECK.NEC -o DECK.OUT >NEC2C.LOG 2>&1") != 0) {
    run.output = ScopedWorkDir::Read("NEC2C.LOG");
    return run;
  }
  run.output = ScopedWorkDir::Read("DECK.OUT");
  std::istringstream in(run.output);
  for (std::string line; std::getline(in, line);) {
    if (const auto p = line.find("TOTAL SEGMENTS USED:"); p != std::string::npos) {
      run.segmentsUsed = std::atoi(line.c_str() + p + 20);
    } else if (line.find("ANTENNA INPUT PARAMETERS") != std::string::npos) {
      for (int i = 0; i < 3; ++i) std::getline(in, line);  // the column headings
      double v[6] = {};
      std::istringstream row(line);
      row >> run.feedTag >> run.feedSegment >> v[0] >> v[1] >> v[2] >> v[3] >> v[4] >> v[5];
      run.zin = {v[4], v[5]};
    } else if (line.find("RADIATION PATTERNS") != std::string::npos) {
      while (std::getline(in, line) && line.find("DEGREES") == std::string::npos) {
      }
      std::vector<PatternPoint> points;
      while (std::getline(in, line)) {
        std::istringstream row(line);
        PatternPoint p;
        double vertical, horizontal;
        if (!(row >> p.theta >> p.phi >> vertical >> horizontal >> p.totalDbi)) break;
        points.push_back(p);
      }
      run.patterns.push_back(points);
    }
  }
  return run;
}

// The model's figures for an array, through the routines of the analysis
// run: the ground index the run driver computes, the assembly, the solution
// and the pattern inputs; the gain over the elevation cut at azimuth 0 in
// the directions of the deck's first RP card (take-off 0 to 180 by 1 deg).
struct ModelRun {
  Complex zin;
  double maxGainDbi = -1e9;
};

ModelRun Analyse(const base::ArraySpec& spec) {
  using base::ext;
  using base::store;
  base::ComputeRunConstants();
  const emf::GroundIndex ground = emf::ComputeGroundIndex(spec.dielectricConstant, spec.conductivity, spec.frequencyMHz);
  const int n = spec.elementCount;
  emf::ZMatrix z = emf::NewZMatrix(n);
  std::vector<Complex> peakRatio(n);
  emf::ProgressLog quiet;
  emf::AssembleImpedanceMatrix(spec, z, peakRatio, quiet);
  const emf::Solution s = emf::SolveArray(z, peakRatio, quiet);
  const patterns::PatternInputs in = analysis::MakePatternInputs(spec, ground, s);
  ModelRun run;
  run.zin = s.zin;
  const auto& k = base::Constants();
  for (int zenith = 0; zenith <= 90; ++zenith)
    for (double phi : {k.halfPi, store(ext(k.halfPi) + 2 * ext(k.halfPi))})
      run.maxGainDbi = std::max(run.maxGainDbi, patterns::FarFieldGain(in, store(ext(k.radPerDeg) * zenith), phi));
  return run;
}

double MaxGain(const std::vector<PatternPoint>& points) {
  double g = -1e9;
  for (const PatternPoint& p : points) g = std::max(g, p.totalDbi);
  return g;
}

// Writes the deck of an array, runs nec2c on it and checks that nec2c read
// every card: all wires and segments, the source where the deck puts it,
// both cuts complete.  Returns the model's and nec2c's figures.
struct Comparison {
  ModelRun model;
  NecRun nec;
  double necGainDbi = -999;  // the largest gain of nec2c's elevation cut
};

Comparison Compare(const base::ArraySpec& spec, const std::string& name, bool sommerfeld = false) {
  analysis::NecOptions o;
  o.takeoffDeg = 10;
  o.sommerfeld = sommerfeld;
  Comparison c{Analyse(spec), RunNec2c(analysis::NecDeck(spec, name, o))};
  const NecRun& r = c.nec;
  if (!r.patterns.empty()) c.necGainDbi = MaxGain(r.patterns[0]);
  // The deck's wires have the moment model's own counts.
  analysis::ModelChoice moment;
  moment.kind = analysis::ModelKind::Moment;
  const std::vector<int> counts = analysis::MomentSegments(
      spec, emf::ComputeGroundIndex(spec.dielectricConstant, spec.conductivity, spec.frequencyMHz), moment);
  int total = 0;
  for (int k : counts) total += k;
  EXPECT_EQ(r.segmentsUsed, total) << r.output;
  EXPECT_EQ(r.feedTag, spec.elementCount > 1 ? 2 : 1);
  EXPECT_EQ(r.feedSegment, (r.feedTag == 2 ? counts[0] : 0) + (counts[r.feedTag - 1] + 1) / 2);
  EXPECT_GT(r.zin.re, 0);
  EXPECT_EQ(r.patterns.size(), 2u);
  if (r.patterns.size() == 2) {
    EXPECT_EQ(r.patterns[0].size(), 181u);
    EXPECT_EQ(r.patterns[1].size(), 361u);
    if (!r.patterns[0].empty()) {
      EXPECT_EQ(r.patterns[0].front().phi, 90);
    }
    if (!r.patterns[1].empty()) {
      EXPECT_EQ(r.patterns[1].front().theta, 80);
    }
  }
  return c;
}

class Nec2cCrossCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!Nec2cAvailable()) GTEST_SKIP() << "nec2c is not on PATH";
  }
  ScopedWorkDir dir;
  ScopedVirtualPlatform vp;
};

// The array file of stock design d at 146 MHz as the design program writes
// it, for the given ground answers, read back by the array reader.
base::ArraySpec StockDesign(platform::VirtualPlatform& vp, int d, const char* conductivity, const char* epsr,
                                 const char* height) {
  vp.TypeKey(' ');
  for (const std::string& l : {std::string("STOCK.DAT"), std::string(conductivity), std::string(epsr),
                               std::string(height), std::string("146"), std::to_string(d)})
    vp.TypeLine(l);
  vp.TypeKey(' ');
  design::RunDesignSession();
  base::ArraySpec spec;
  EXPECT_EQ(analysis::ReadArrayFile("STOCK.DAT", spec), analysis::ReadOutcome::Ok);
  return spec;
}

// Every stock design, in free space and over ground: within 1.5 dB of NEC
// (the model comes out 0.5 to 1.2 dB below it, more for the longer booms).
TEST_F(Nec2cCrossCheck, StockDesignsAgreeInGain) {
  struct Ground {
    const char *conductivity, *epsr, *height;
  };
  for (const Ground& g : {Ground{"", "", ""}, Ground{".005", "13", "8"}}) {
    for (int d = 1; d <= design::kDesignCount; ++d) {
      SCOPED_TRACE("design " + std::to_string(d) + (*g.height ? " over ground" : " in free space"));
      const Comparison c = Compare(StockDesign(vp.vp, d, g.conductivity, g.epsr, g.height), "STOCK.DAT");
      EXPECT_NEAR(c.model.maxGainDbi, c.necGainDbi, 1.5);
    }
  }
  // The delivered array, over ground, with either of NEC's grounds.
  for (bool sommerfeld : {false, true}) {
    SCOPED_TRACE(sommerfeld ? "YAGI12.DAT, Sommerfeld ground" : "YAGI12.DAT, reflection-coefficient ground");
    const Comparison c = Compare(ReadArray("YAGI12.DAT", ScopedWorkDir::Read("YAGI12.DAT")), "YAGI12.DAT", sommerfeld);
    EXPECT_NE(c.nec.output.find(sommerfeld ? "FINITE GROUND - SOMMERFELD SOLUTION"
                                           : "FINITE GROUND - REFLECTION COEFFICIENT APPROXIMATION"),
              std::string::npos);
    EXPECT_NEAR(c.model.maxGainDbi, c.necGainDbi, 1.5);
  }
}

// A lone dipole and the two-element example, where the moment methods of
// both programs meet on the impedance (within 15 %).  The model's gain
// stands 2.3 to 2.5 dB above NEC's here: it relates the radiated field to
// the input power with twice the free-space factor of a dipole (a lone
// half-wave dipole comes out near 5 dBi instead of 2.15), which on a long
// Yagi its higher input resistance about makes up for.
TEST_F(Nec2cCrossCheck, SmallArraysAgreeInImpedance) {
  for (const auto& [name, bytes] : std::vector<std::pair<std::string, std::string>>{
           {"ONE.DAT", " 146 , 0 , 1 , 3 , 1\r\n 0\r\n 1\r\n 1\r\n"},
           {"TWO.DAT", TwoElementFile("0 , 1")},
           {"TWOG.DAT", TwoElementFile(".005 , 13")}}) {
    SCOPED_TRACE(name);
    const Comparison c = Compare(ReadArray(name, bytes), name);
    const double dr = c.model.zin.re - c.nec.zin.re, dx = c.model.zin.im - c.nec.zin.im;
    EXPECT_LT(std::hypot(dr, dx), 0.15 * std::hypot(c.nec.zin.re, c.nec.zin.im))
        << "model " << c.model.zin.re << " " << c.model.zin.im << ", nec2c " << c.nec.zin.re << " " << c.nec.zin.im;
    const double excess = c.model.maxGainDbi - c.necGainDbi;
    EXPECT_GT(excess, 2.0);
    EXPECT_LT(excess, 3.0);
  }
}

}  // namespace
