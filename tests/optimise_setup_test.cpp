// The forms a user gives the optimiser (vary list, band, limits file,
// element counts, shard) and the setups it refuses before any work.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "optimise/band.h"
#include "optimise/element_counts.h"
#include "optimise/limits_file.h"
#include "optimise/search.h"
#include "optimise/search_space.h"
#include "optimise/setup_error.h"
#include "optimise/shards.h"
#include "optimise/vary_set.h"
#include "optimise_fixture.h"

namespace {

using namespace optimise;
namespace fx = optimise_fixture;

// The message of the SetupError that f throws ("" when it throws none).
std::string SetupFault(const std::function<void()>& f) {
  try {
    f();
  } catch (const SetupError& e) {
    return e.what();
  }
  return "";
}

TEST(OptimiseSetup, ParsesTheCommandLineForms) {
  VarySet v = ParseVarySet("positions,lengths");
  EXPECT_TRUE(v.positions && v.lengths && !v.diameters);
  Band b = ParseBand("144:146:5");
  EXPECT_EQ(BandFrequencies(b), (std::vector<double>{144, 144.5, 145, 145.5, 146}));
  EXPECT_EQ(BandFrequencies(ParseBand("145:145:1")), (std::vector<double>{145}));
  EXPECT_EQ(BandFrequencies(DefaultBand(100)), (std::vector<double>{99, 99.5, 100, 100.5, 101}));
  ElementCounts c = ParseElementCounts("10:14");
  EXPECT_EQ(c.min, 10);
  EXPECT_EQ(c.max, 14);
  EXPECT_EQ(ParseElementCounts("7").max, 7);
  Shard s = ParseShard("63/64");
  EXPECT_EQ(s.index, 63);
  EXPECT_EQ(s.count, 64);
  EXPECT_EQ(ParseObjective("centre-gain"), Objective::CentreGain);
}

TEST(OptimiseSetup, RefusesFormsThatMakeNoSense) {
  struct Case {
    const char* what;
    std::function<void()> parse;
    const char* message;
  } cases[] = {
      {"empty vary", [] { ParseVarySet(""); }, "empty"},
      {"unknown vary", [] { ParseVarySet("lengths,heights"); }, "cannot vary 'heights'"},
      {"vary twice", [] { ParseVarySet("lengths,lengths"); }, "twice"},
      {"band falling", [] { ParseBand("146:144:5"); }, "does not increase"},
      {"band flat", [] { ParseBand("144:144:3"); }, "does not increase"},
      {"band form", [] { ParseBand("144-146"); }, "F1:F2:N"},
      {"band points", [] { ParseBand("144:146:0"); }, "1 to 201"},
      {"band below 0", [] { ParseBand("-1:146:3"); }, "from 1 Hz"},
      {"band below 1 Hz", [] { ParseBand("1e-7:1:3"); }, "from 1 Hz"},
      {"band not a number", [] { ParseBand("nan:146:3"); }, "from 1 Hz"},
      {"band infinite", [] { ParseBand("144:inf:3"); }, "from 1 Hz"},
      {"shard infinite", [] { ParseShard("inf/4"); }, "I/N"},
      {"shard count not a number", [] { ParseShard("1/nan"); }, "I/N"},
      {"elements infinite", [] { ParseElementCounts("inf"); }, "2 to 90"},
      {"elements not a number", [] { ParseElementCounts("3:nan"); }, "2 to 90"},
      {"shard past end", [] { ParseShard("4/4"); }, "0 <= I < N"},
      {"shard negative", [] { ParseShard("-1/4"); }, "0 <= I < N"},
      {"shard form", [] { ParseShard("2"); }, "I/N"},
      {"shard fraction", [] { ParseShard("1.5/4"); }, "I/N"},
      {"elements range", [] { ParseElementCounts("9:7"); }, "does not increase"},
      {"elements one", [] { ParseElementCounts("1"); }, "2 to 90"},
      {"objective", [] { ParseObjective("best"); }, "unknown objective"},
      {"limits words", [] { ParseLimits("2 length 0.9\n"); }, "limits line 1"},
      {"limits quantity", [] { ParseLimits("# note\n2 height 1 2\n"); }, "limits line 2: unknown quantity"},
      {"limits order", [] { ParseLimits("2 length 1.1 0.9\n"); }, "min is above max"},
      {"limits element", [] { ParseLimits("0 length 0.9 1.1\n"); }, "1 to 90"},
  };
  for (const Case& c : cases) EXPECT_NE(SetupFault(c.parse).find(c.message), std::string::npos) << c.what << ": " << SetupFault(c.parse);
}

TEST(OptimiseSetup, LimitsFileSetsElementBounds) {
  Limits l = ParseLimits(
      "\xEF\xBB\xBF# element quantity min max\r\n"
      "all diameter 0.5 2\r\n"
      "2 length 0.94 0.96   # the driven element\r\n"
      "3 length 0.9 0.9\r\n");
  optimise::Setup setup = fx::BaseSetup();
  setup.vary.diameters = true;
  setup.limits = l;
  SearchSpace space = BuildSearchSpace(setup, setup.start);
  int lengths = 0, diameters = 0;
  for (const Variable& v : space.variables) {
    if (v.quantity == Quantity::Length) {
      ++lengths;
      if (v.element == 1) {
        EXPECT_EQ(v.lo, 0.94);
      }
      EXPECT_NE(v.element, 2);  // held at 0.9 by its limits
    }
    if (v.quantity == Quantity::Diameter) {
      ++diameters;
      EXPECT_EQ(v.lo, 0.5);
      EXPECT_EQ(v.hi, 2);
    }
  }
  EXPECT_EQ(lengths, 3);
  EXPECT_EQ(diameters, 4);
}

TEST(OptimiseSetup, RefusesSetupsThatCannotBeSearched) {
  struct Case {
    const char* what;
    std::function<void(optimise::Setup&)> change;
    const char* message;
  } cases[] = {
      {"nothing chosen", [](optimise::Setup& s) { s.vary = {}; }, "nothing to vary"},
      {"all held",
       [](optimise::Setup& s) {
         s.vary = {};
         s.vary.lengths = true;
         s.limits = ParseLimits("all length 0.5 1.2\n1 length 1 1\n2 length 0.95 0.95\n3 length 0.9 0.9\n4 length 0.88 0.88\n");
       },
       "nothing can vary"},
      {"boom of two",
       [](optimise::Setup& s) {
         s.start = optimise::GeometryOf({0, 0.3}, {1, 0.95}, {1, 1});
         s.vary = {};
         s.vary.positions = true;
         s.keepBoom = true;
       },
       "nothing can vary"},
      {"limits exclude start", [](optimise::Setup& s) { s.limits = ParseLimits("2 length 0.96 1.0\n"); },
       "exclude its start value 0.95"},
      {"limits beyond array", [](optimise::Setup& s) { s.limits = ParseLimits("7 length 0.5 1\n"); }, "element 7"},
      {"too close", [](optimise::Setup& s) { s.minSpacingWavelengths = 0.2; }, "closer than the minimum spacing"},
  };
  for (const Case& c : cases) {
    optimise::Setup setup = fx::BaseSetup();
    c.change(setup);
    SearchOptions o;
    o.evaluations = 100;
    std::string message = SetupFault([&] { Optimise(setup, fx::Figures, o); });
    EXPECT_NE(message.find(c.message), std::string::npos) << c.what << ": " << message;
  }
  optimise::Setup setup = fx::BaseSetup();
  SearchOptions o;
  o.evaluations = 10;
  o.shard = {0, 8};
  EXPECT_NE(SetupFault([&] { Optimise(setup, fx::Figures, o); }).find("too few"), std::string::npos);
}

TEST(OptimiseSetup, ResizingAddsAndDropsFrontDirectors) {
  Geometry g = fx::Start();
  const std::vector<double> more = optimise::Positions(ResizeArray(g, 6, false));
  ASSERT_EQ(more.size(), 6u);
  EXPECT_DOUBLE_EQ(more[4], 1.4);
  EXPECT_DOUBLE_EQ(more[5], 1.8);
  EXPECT_EQ(optimise::Lengths(ResizeArray(g, 6, false))[5], 0.88);
  EXPECT_EQ(optimise::Positions(ResizeArray(g, 3, false)), (std::vector<double>{0, 0.3, 0.6}));
  const std::vector<double> kept = optimise::Positions(ResizeArray(g, 5, true));
  EXPECT_DOUBLE_EQ(kept.back(), 1.0);
  EXPECT_DOUBLE_EQ(kept[1], 0.3 / 1.4);
  EXPECT_EQ(optimise::Lengths(ResizeArray(optimise::GeometryOf({0, 0.3}, {1, 0.9}, {1, 1}), 3, false))[2], 0.9 * 0.95);
}

}  // namespace
