#include "optimise/shards.h"

#include <algorithm>
#include <string>

#include "optimise/number_format.h"
#include "optimise/pareto_front.h"
#include "optimise/setup_error.h"

namespace optimise {

namespace {

std::uint64_t SplitMix(std::uint64_t x) {
  x += 0x9e3779b97f4a7c15ull;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
  return x ^ (x >> 31);
}

}  // namespace

Shard ParseShard(std::string_view text) {
  const std::string bad = "the shard \"" + std::string(text) + "\" must be I/N with 0 <= I < N (N at most 100000)";
  size_t slash = text.find('/');
  if (slash == std::string_view::npos) throw SetupError(bad);
  auto i = ParseNumber(text.substr(0, slash)), n = ParseNumber(text.substr(slash + 1));
  if (!i || !n || *i != static_cast<double>(static_cast<long>(*i)) || *n != static_cast<double>(static_cast<long>(*n)))
    throw SetupError(bad);
  if (*n < 1 || *n > 100000 || *i < 0 || *i >= *n) throw SetupError(bad);
  return {static_cast<int>(*i), static_cast<int>(*n)};
}

std::uint64_t ShardSeed(std::uint64_t campaignSeed, int shardIndex) {
  return SplitMix(SplitMix(campaignSeed) ^ static_cast<std::uint64_t>(shardIndex));
}

long ShardEvaluations(long campaignEvaluations, const Shard& shard) {
  long share = campaignEvaluations / shard.count;
  return share + (shard.index < campaignEvaluations % shard.count ? 1 : 0);
}

SearchResult MergeResults(std::vector<SearchResult> results) {
  if (results.empty()) throw SetupError("no shard results to merge");
  std::stable_sort(results.begin(), results.end(),
                   [](const SearchResult& a, const SearchResult& b) { return a.shards < b.shards; });
  const SearchResult& first = results.front();
  SearchResult merged;
  merged.key = first.key;
  merged.identity = first.identity;
  merged.goals = first.goals;
  merged.seed = first.seed;
  merged.campaignEvaluations = first.campaignEvaluations;
  merged.shardCount = first.shardCount;
  merged.frequencies = first.frequencies;
  merged.start = first.start;
  bool haveBest = false;
  std::vector<const Candidate*> members;
  for (const SearchResult& r : results) {
    if (r.key != first.key) throw SetupError("the shard results are of different arrays or goals and cannot be merged");
    if (r.seed != first.seed || r.campaignEvaluations != first.campaignEvaluations || r.shardCount != first.shardCount)
      throw SetupError("the shard results are of different campaigns (seed, evaluations or number of shards)");
    for (int shard : r.shards) {
      if (std::find(merged.shards.begin(), merged.shards.end(), shard) != merged.shards.end())
        throw SetupError("shard " + std::to_string(shard) + " is given twice");
      merged.shards.push_back(shard);
    }
    merged.evaluationsUsed += r.evaluationsUsed;
    merged.stopped = merged.stopped || r.stopped;
    if (merged.firstFeasibleAt == 0) merged.firstFeasibleAt = r.firstFeasibleAt;
    // Of two bests that rank alike, the one the first shard found.
    const bool alike = haveBest && !Better(merged.best.score, r.best.score) && !Better(r.best.score, merged.best.score);
    const bool earlier = alike && (r.best.shard != merged.best.shard ? r.best.shard < merged.best.shard
                                                                      : r.best.evaluation < merged.best.evaluation);
    if (!haveBest || Better(r.best.score, merged.best.score) || earlier) {
      haveBest = true;
      merged.best = r.best;
    }
    for (const Candidate& c : r.front) members.push_back(&c);
  }
  // The members in the order of one run of the shards, the first shard
  // first: of two with the same figures the earlier stays, however the
  // shards were grouped into merges.
  std::stable_sort(members.begin(), members.end(), [](const Candidate* a, const Candidate* b) {
    return a->shard != b->shard ? a->shard < b->shard : a->evaluation < b->evaluation;
  });
  for (const Candidate* c : members) AddToFront(merged.front, *c);
  std::sort(merged.shards.begin(), merged.shards.end());
  return merged;
}

SearchResult OptimiseAllShards(const Setup& setup, const Evaluator& evaluate, const SearchOptions& options) {
  std::vector<SearchResult> results;
  for (int i = 0; i < options.shard.count; ++i) {
    SearchOptions one = options;
    one.shard.index = i;
    results.push_back(Optimise(setup, evaluate, one));
    if (results.back().stopped) break;
  }
  return MergeResults(std::move(results));
}

}  // namespace optimise
