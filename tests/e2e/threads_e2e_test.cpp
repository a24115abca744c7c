// ARRMODEL_THREADS, the thread limit of the interactive program: a bad
// value is a usage error before anything is shown; a good one changes
// nothing the user sees.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/harness.h"

namespace {

TEST(ThreadLimitE2E, BadValuesAreAUsageError) {
  e2e::WorkDir dir;
  for (const char* v : {"0", "-2", "abc", "3x", "12345"}) {
    const e2e::PipedRun r = e2e::RunPiped(ARRMODEL_BIN, dir.Path(), "", 10000, {std::string("ARRMODEL_THREADS=") + v});
    EXPECT_EQ(r.status, 2) << v;
    EXPECT_EQ(r.err, "Error: ARRMODEL_THREADS must be a whole number from 1 to 9999\n") << v;
    EXPECT_EQ(r.out, "") << v;
  }
}

// The same keys give the same screens on one thread and on many, up to
// the array file's echo (the input ends at its first page).
TEST(ThreadLimitE2E, OneThreadOrManyShowTheSame) {
  e2e::WorkDir dir;
  const std::string keys = "xYAGI12.DAT\r";
  const e2e::PipedRun one = e2e::RunPiped(ARRMODEL_BIN, dir.Path(), keys, 20000, {"ARRMODEL_THREADS=1"});
  const e2e::PipedRun many = e2e::RunPiped(ARRMODEL_BIN, dir.Path(), keys, 20000, {"ARRMODEL_THREADS=16"});
  EXPECT_EQ(one.status, 1);
  EXPECT_NE(one.out.find("YAGI FILENAME"), std::string::npos);
  EXPECT_EQ(one.out, many.out);
  EXPECT_EQ(one.err, many.err);
  EXPECT_EQ(one.status, many.status);
}

}  // namespace
