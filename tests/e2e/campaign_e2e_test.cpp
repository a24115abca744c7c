// A sharded optimise campaign as the README runs it: four shards through
// GNU parallel and through a single-node Slurm job array, merged, against
// one run of the same four shards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/harness.h"

namespace {

const char* kCampaign = ARR_SOURCE_DIR "/tests/campaign/run_campaign.sh";

// The same search as the campaign's shards, all four in one run.
void OneRun(const e2e::WorkDir& dir) {
  auto r = e2e::RunPiped(ARRMODEL_BIN,
                         {"optimise", "D1.DAT", "--model", "emf", "--vary", "lengths,positions", "--keep-boom", "--band",
                          "144:146:3", "--max-swr", "1.5", "--min-fb", "20", "--evaluations", "200", "--seed", "11",
                          "--shards", "4", "--out", "ONE.DAT", "--pareto", "ONE.CSV"},
                         dir.Path());
  ASSERT_EQ(r.status, 0) << r.err;
}

void Campaign(const std::string& how) {
  e2e::WorkDir dir;
  auto w = e2e::RunPiped(ARRDSIGN_BIN, {"write", "--design", "1", "--frequency", "145", "D1.DAT"}, dir.Path());
  ASSERT_EQ(w.status, 0) << w.err;
  auto c = e2e::RunPiped("/bin/bash", {kCampaign, how, ARRMODEL_BIN, dir.Path().string()}, dir.Path(), {}, 90000);
  if (c.status == 77) GTEST_SKIP() << c.err;
  ASSERT_EQ(c.status, 0) << c.out << c.err;
  for (int i = 0; i < 4; ++i) {
    const std::string shard = "runs/S" + std::to_string(i) + ".DAT";
    EXPECT_TRUE(dir.Exists(shard + ".result")) << shard;
  }
  OneRun(dir);
  EXPECT_EQ(dir.Read("MERGED.DAT"), dir.Read("ONE.DAT"));
  EXPECT_EQ(dir.Read("MERGED.DAT.result"), dir.Read("ONE.DAT.result"));
  EXPECT_EQ(dir.Read("MERGED.CSV"), dir.Read("ONE.CSV"));
  EXPECT_NE(dir.Read("MERGED.out").find("4 of 4 shards merged"), std::string::npos) << dir.Read("MERGED.out");
}

TEST(OptimiseCampaign, FourShardsThroughGnuParallelMergeToOneRun) { Campaign("parallel"); }

TEST(OptimiseCampaign, FourShardsThroughASlurmJobArrayMergeToOneRun) { Campaign("slurm"); }

}  // namespace
