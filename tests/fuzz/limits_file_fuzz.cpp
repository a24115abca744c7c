// libFuzzer target: LimitsFile (see tests/fuzz/optimise_entries.h).
#include "tests/fuzz/optimise_entries.h"
#include "tests/fuzz/fuzz_main.h"

ARR_FUZZ_TARGET(LimitsFile)
