// The text of the progress line: counts, and the time left at the pace so far.
#include "platform/progress_line.h"

#include <gtest/gtest.h>

TEST(ProgressLine, TextGivesTheCountAndTheTimeLeft) {
  struct Case {
    int done, total;
    long long elapsedMs;
    const char* text;
  } cases[] = {
      {0, 10, 1400, "sweep A.DAT: 0 of 10 points, 1 s"},           // nothing done: the time so far
      {5, 10, 5000, "sweep A.DAT: 5 of 10 points, about 5 s left"},  // the pace so far
      {1, 100, 1000, "sweep A.DAT: 1 of 100 points, about 1 min 39 s left"},
      {10, 10, 3000, "sweep A.DAT: 10 of 10 points, about 0 s left"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(platform::ProgressText("sweep A.DAT", c.done, c.total, "points", c.elapsedMs), c.text);
}
