// Campaigns in shards: each shard of a campaign runs its own search with
// its own seed and its own share of the evaluations; the merge of their
// results is the best of their bests and the front of their fronts, so
// merging the shards run apart (on a cluster) gives what one run of the same
// shards gives.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "optimise/search.h"

namespace optimise {

// "I/N" with 0 <= I < N <= 100000; SetupError otherwise.
Shard ParseShard(std::string_view text);

// The seed of a shard, derived from the campaign's seed.
std::uint64_t ShardSeed(std::uint64_t campaignSeed, int shardIndex);

// The evaluations of a shard: an even share of the campaign's, the first
// shards taking one more when they do not divide evenly.
long ShardEvaluations(long campaignEvaluations, const Shard& shard);

// The merge of shard results (in any order; each shard at most once).
// SetupError for none, for results of another problem (another array,
// band, goals or limits), of another campaign (seed, evaluations or number
// of shards) or a shard given twice (naming the two of sources, the names
// of the results, when given).
SearchResult MergeResults(std::vector<SearchResult> results, const std::vector<std::string>& sources = {});

// The shards of the campaign a result lacks, and those of its shards that
// were stopped before the end, in order.
std::vector<int> MissingShards(const SearchResult& r);
std::vector<int> StoppedShards(const SearchResult& r);

// One run of every shard of a campaign (options.shard.count of them), one
// after the other, merged.
SearchResult OptimiseAllShards(const Setup& setup, const Evaluator& evaluate, const SearchOptions& options);

}  // namespace optimise
