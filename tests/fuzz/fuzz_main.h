// The libFuzzer glue of one target: the runs take place in a scratch folder
// made the current directory at start-up.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tests/fuzz/fuzz_entries.h"

#define ARR_FUZZ_TARGET(entry)                                                       \
  extern "C" int LLVMFuzzerInitialize(int*, char***) {                               \
    static fuzzentry::ScratchDir scratch;                                            \
    return 0;                                                                        \
  }                                                                                  \
  extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) { \
    (void)fuzzentry::entry(data, size);                                              \
    return 0;                                                                        \
  }
