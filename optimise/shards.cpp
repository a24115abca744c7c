#include "optimise/shards.h"

#include <algorithm>
#include <cmath>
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
  const std::string bad = "the shard '" + std::string(text) + "' must be I/N with 0 <= I < N (N at most 100000)";
  size_t slash = text.find('/');
  if (slash == std::string_view::npos) throw SetupError(bad);
  auto i = ParseNumber(text.substr(0, slash)), n = ParseNumber(text.substr(slash + 1));
  if (!i || !n || !(*i >= 0 && *i <= 100000) || !(*n >= 0 && *n <= 100000) || *i != std::floor(*i) ||
      *n != std::floor(*n))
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

SearchResult MergeResults(std::vector<SearchResult> results, const std::vector<std::string>& sources) {
  if (results.empty()) throw SetupError("no shard results to merge");
  std::vector<size_t> order(results.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return results[a].shards < results[b].shards; });
  auto source = [&](size_t i) { return i < sources.size() ? sources[i] : std::string(); };
  const SearchResult& first = results[order.front()];
  SearchResult merged;
  merged.key = first.key;
  merged.setupKey = first.setupKey;
  merged.identity = first.identity;
  merged.goals = first.goals;
  merged.seed = first.seed;
  merged.campaignEvaluations = first.campaignEvaluations;
  merged.shardCount = first.shardCount;
  merged.frequencies = first.frequencies;
  merged.start = first.start;
  bool haveBest = false;
  std::vector<const Candidate*> members;
  std::vector<size_t> from;  // for each merged run, the result it came from
  for (size_t k : order) {
    const SearchResult& r = results[k];
    if (r.key != first.key) throw SetupError("the shard results are of different arrays or goals and cannot be merged");
    if (r.seed != first.seed || r.campaignEvaluations != first.campaignEvaluations || r.shardCount != first.shardCount)
      throw SetupError("the shard results are of different campaigns (seed, evaluations or number of shards)");
    for (const ShardRun& run : r.runs) {
      for (size_t j = 0; j < merged.runs.size(); ++j)
        if (merged.runs[j].index == run.index) {
          const std::string a = source(from[j]), b = source(k);
          throw SetupError("shard " + std::to_string(run.index) + " is given twice" +
                           (a.empty() || b.empty() ? std::string() : ": in " + a + " and in " + b));
        }
      merged.runs.push_back(run);
      from.push_back(k);
    }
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
  std::sort(merged.runs.begin(), merged.runs.end(), [](const ShardRun& a, const ShardRun& b) { return a.index < b.index; });
  for (const ShardRun& run : merged.runs) {
    merged.shards.push_back(run.index);
    merged.evaluationsUsed += run.used;
    merged.stopped = merged.stopped || run.stopped;
    if (merged.firstFeasibleAt == 0) merged.firstFeasibleAt = run.firstFeasibleAt;
  }
  return merged;
}

std::vector<int> MissingShards(const SearchResult& r) {
  std::vector<int> missing;
  for (int i = 0; i < r.shardCount; ++i)
    if (!std::binary_search(r.shards.begin(), r.shards.end(), i)) missing.push_back(i);
  return missing;
}

std::vector<int> StoppedShards(const SearchResult& r) {
  std::vector<int> stopped;
  for (const ShardRun& run : r.runs)
    if (run.stopped) stopped.push_back(run.index);
  return stopped;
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
