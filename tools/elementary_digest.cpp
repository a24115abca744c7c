// Prints one digest per elementary function of the model (base::Sin,
// Cos, Atan, Log10): FNV-1a over the bytes of the extended results for a
// fixed set of arguments.  The CPU-independence test runs it on this CPU
// and on an emulated one and compares the lines; no digest is stored.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "base/numeric.h"

namespace {

struct Digest {
  std::uint64_t h = 1469598103934665603ull;
  void Add(base::ext v) {
    unsigned char b[10];
    std::memcpy(b, &v, sizeof b);  // the 80 bits of the value, not the padding
    for (unsigned char c : b) {
      h ^= c;
      h *= 1099511628211ull;
    }
  }
};

}  // namespace

int main() {
  using base::ext;
  Digest sine, cosine, arctangent, logarithm;
  // A linear congruential walk over the ranges the model uses: phases up to
  // a few hundred radians, quotients of either sign, powers over 40 decades.
  std::uint64_t s = 20270101;
  for (int i = 0; i < 200000; ++i) {
    s = s * 6364136223846793005ull + 1442695040888963407ull;
    const ext unit = static_cast<ext>(s >> 11) * 0x1p-53L;
    const ext phase = (unit - 0.5L) * 800;
    sine.Add(base::Sin(phase));
    cosine.Add(base::Cos(phase));
    arctangent.Add(base::Atan((unit - 0.5L) * 40));
    logarithm.Add(base::Log10(static_cast<ext>(s >> 11) * 0x1p-33L));
  }
  std::printf("Sin %016llx\nCos %016llx\nAtan %016llx\nLog10 %016llx\n", static_cast<unsigned long long>(sine.h),
              static_cast<unsigned long long>(cosine.h), static_cast<unsigned long long>(arctangent.h),
              static_cast<unsigned long long>(logarithm.h));
  return 0;
}
