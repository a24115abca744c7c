// The result file trusts nothing it reads: the digest (checked against the
// published SHA-256 test vectors), every line against the key and its
// ranges, a file cut anywhere or changed anywhere refused with its line;
// the merge lists what a campaign lacks; --elements gives only the counts
// asked for; the limits file takes finite numbers only.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "optimise/digest.h"
#include "optimise/limits_file.h"
#include "optimise/result_file.h"
#include "optimise/search.h"
#include "optimise/setup_error.h"
#include "optimise/shards.h"
#include "optimise_fixture.h"

namespace {

using namespace optimise;
namespace fx = optimise_fixture;

TEST(OptimiseDigest, Sha256OfThePublishedVectors) {
  // FIPS 180-2, appendix B, and the empty message.
  EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(Sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  EXPECT_EQ(Sha256Hex(std::string(1000000, 'a')), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
  // 55, 56 and 64 bytes: the length in the same block, in the next, and a whole block.
  EXPECT_EQ(Sha256Hex(std::string(55, 'a')), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318");
  EXPECT_EQ(Sha256Hex(std::string(56, 'a')), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a");
  EXPECT_EQ(Sha256Hex(std::string(64, 'a')), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb");
}

SearchResult ShardResult(int index, int count, bool stop = false) {
  optimise::Setup s = fx::BaseSetup();
  s.goals.minFbDb = 19;
  s.goals.maxSwr = 1.6;
  SearchOptions o;
  o.evaluations = 400;
  o.seed = 7;
  o.shard = {index, count};
  if (stop) o.stopRequested = [] { return true; };
  return Optimise(s, fx::Figures, o);
}

// The text with the first line that starts with `from` changed to `to`.
std::string Edited(const std::string& text, const std::string& from, const std::string& to) {
  const bool first = text.compare(0, from.size(), from) == 0;
  EXPECT_TRUE(first || text.find("\n" + from) != std::string::npos) << from;
  const size_t at = first ? 0 : text.find("\n" + from) + 1;
  return text.substr(0, at) + to + text.substr(text.find("\r\n", at));
}

std::string Refusal(const std::string& text) {
  try {
    ParseResult(text);
  } catch (const SetupError& e) {
    return e.what();
  }
  return "";
}

TEST(OptimiseResultFile, AFileCutAnywhereIsRefused) {
  const std::string text = FormatResult(ShardResult(0, 2));
  ASSERT_EQ(Refusal(text), "");
  // At every line end (a candidate's "end" among them) and inside lines.
  int cuts = 0;
  for (size_t at = 0; at + 2 < text.size(); at += (text[at] == '\n' ? 1 : 37)) {
    const std::string why = Refusal(text.substr(0, at + 1));
    EXPECT_NE(why, "") << "cut after byte " << at;
    EXPECT_EQ(why.substr(0, 5) == "line " || why.substr(0, 10) == "not a resu", true) << why;
    ++cuts;
  }
  EXPECT_GT(cuts, 100);
  const std::string cut = Refusal(text.substr(0, text.rfind("digest ")));  // at a candidate's end
  EXPECT_NE(cut.find(": the file ends without its digest"), std::string::npos) << cut;
}

TEST(OptimiseResultFile, EveryEditIsRefusedWithItsLine) {
  const SearchResult r = ShardResult(1, 4);
  const std::string text = FormatResult(r);
  auto lineOf = [&](const std::string& start) {
    const size_t at = text.find("\n" + start);
    return "line " + std::to_string(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n') + 2) + ": ";
  };
  const std::string front = text.substr(text.find("candidate front"));
  struct Case {
    std::string from, to, where, why;
  } cases[] = {
      {"positions", "positions 0 5 1 nan 1e300 -3", "positions", "a finite number was expected"},
      {"positions", "positions 0 0.3 0.6 1e300", "positions", "a position out of range"},
      {"lengths", "lengths 1 0.95 -0.9 0.88", "lengths", "a length out of range"},
      {"score", "score 99 0 1.2 99 20 18 99 1", "score", "the score is not the one its figures give"},
      {"frequencies", "frequencies nan inf", "frequencies", "a finite number was expected"},
      {"frequencies", "frequencies 99 100 100.5", "key", "the key is not that of"},
      {"identity", "identity another array", "key", "the key is not that of"},
      {"goals", "goals 2 19 - worst-gain", "key", "the key is not that of"},
      {"goals", "goals 1.6 19 - gain", "goals", "an unknown objective"},
      {"evaluations-used", "evaluations-used 9223372036854775807", "evaluations-used", "not the sum of the runs'"},
      {"evaluations-used", "evaluations-used 99999999999999999999", "evaluations-used", "a whole number from"},
      {"shards", "shards 1 2", "frequencies", "expected \"run\""},
      {"shards", "shards 1 1", "shards", "the shards must increase"},
      {"run", "run 1 101 0 0", "run", "a whole number from 1 to 100"},
      {"stopped", "stopped 1", "stopped", "does not agree with the runs"},
      {"first-feasible", "first-feasible 3", "first-feasible", "is not the first run's"},
      {"shard-count", "shard-count 1", "shards", "a whole number from 0 to 0"},
      {"seed", "seed 8", "digest", "the digest is not that of the lines before it"},
      {"arrmodel", "arrmodel optimise result 1", "arrmodel", "another version"},
  };
  for (const Case& c : cases) {
    const std::string why = Refusal(Edited(text, c.from, c.to));
    const std::string where = c.where == "arrmodel" ? "line 1: " : lineOf(c.where);
    EXPECT_EQ(why.substr(0, where.size()), where) << c.to << ": " << why;
    EXPECT_NE(why.find(c.why), std::string::npos) << c.to << ": " << why;
  }
  // A member of the front whose figures rank above the best, with a score
  // that follows from them.
  SearchResult forged = r;
  Candidate better = r.best;
  for (PointFigures& p : better.figures) p.gainDbi += 5;
  better.score = ScoreFigures(r.goals, better.figures, 1);
  forged.front.push_back(better);
  EXPECT_NE(Refusal(FormatResult(forged)).find("ranks above the best"), std::string::npos);
  // Figures of an array the model cannot take (elements out of order).
  forged = r;
  std::swap(forged.front[0].geometry.elements[1].positionM, forged.front[0].geometry.elements[2].positionM);
  EXPECT_NE(Refusal(FormatResult(forged)).find("not in order along the boom"), std::string::npos);
}

TEST(OptimiseResultFile, TheMergeListsMissingAndStoppedShardsAndNamesBothOfAShardTwice) {
  const SearchResult a = ShardResult(0, 4), b = ShardResult(2, 4, true);
  const SearchResult merged = MergeResults({ParseResult(FormatResult(a)), ParseResult(FormatResult(b))});
  EXPECT_EQ(MissingShards(merged), (std::vector<int>{1, 3}));
  EXPECT_EQ(StoppedShards(merged), std::vector<int>{2});
  ASSERT_EQ(merged.runs.size(), 2u);
  EXPECT_EQ(merged.evaluationsUsed, a.evaluationsUsed + b.evaluationsUsed);
  // The merge reads back, runs and all.
  EXPECT_EQ(FormatResult(ParseResult(FormatResult(merged))), FormatResult(merged));
  try {
    MergeResults({a, b, a}, {"runs/A.result", "runs/B.result", "old/A.result"});
    ADD_FAILURE();
  } catch (const SetupError& e) {
    EXPECT_EQ(std::string(e.what()), "shard 0 is given twice: in runs/A.result and in old/A.result");
  }
}

TEST(OptimiseResultFile, ElementCountsGiveOnlyTheCountsAskedFor) {
  // The four-element start outranks every array of fewer elements (each
  // one fewer costs 0.5 dB): it must still not be the result.
  for (ElementCounts counts : {ElementCounts{2, 2}, ElementCounts{2, 3}, ElementCounts{5, 6}}) {
    optimise::Setup s = fx::BaseSetup();
    s.elements = counts;
    for (bool stopAtOnce : {false, true}) {
      SearchOptions o;
      o.evaluations = 200;
      if (stopAtOnce) o.stopRequested = [] { return true; };
      const SearchResult r = Optimise(s, fx::Figures, o);
      EXPECT_EQ(r.start.geometry.elements.size(), 4u);
      const int n = static_cast<int>(r.best.geometry.elements.size());
      EXPECT_TRUE(n >= counts.min && n <= counts.max) << n << " elements";
      for (const Candidate& c : r.front) {
        const int m = static_cast<int>(c.geometry.elements.size());
        EXPECT_TRUE(m >= counts.min && m <= counts.max) << m << " elements in the front";
      }
      EXPECT_GE(r.best.evaluation, 2);
      EXPECT_EQ(Refusal(FormatResult(r)), "");
    }
  }
}

TEST(OptimiseResultFile, LimitsTakeFiniteNumbersOnly) {
  for (const char* text : {"2 length nan nan\n", "# c\n\n2 length 0.9 inf\n", "all diameter -inf 1\n",
                           "2 position 0 1e300\n"}) {
    try {
      ParseLimits(text);
      ADD_FAILURE() << text;
    } catch (const SetupError& e) {
      const std::string line = std::string(text).find("# c") == 0 ? "limits line 3: " : "limits line 1: ";
      EXPECT_EQ(std::string(e.what()), line + "min and max must be numbers from -1e6 to 1e6") << text;
    }
  }
}

}  // namespace
