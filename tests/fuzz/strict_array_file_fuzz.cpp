// libFuzzer target: StrictArrayFile (see tests/fuzz/fuzz_entries.h).
#include "tests/fuzz/fuzz_main.h"

ARR_FUZZ_TARGET(StrictArrayFile)
