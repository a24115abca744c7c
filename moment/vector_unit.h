// Whether the processor has the vector instructions the moment model's
// kernels take when it can (AVX2, with FMA for those that fuse): asked of
// the processor once per process, so that every call of a kernel takes one
// path.
#pragma once

namespace moment {

#if defined(__x86_64__)
inline bool HasAvx2() {
  static const bool yes = __builtin_cpu_supports("avx2");
  return yes;
}
inline bool HasAvx2Fma() {
  static const bool yes = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  return yes;
}
#else
inline bool HasAvx2() { return false; }
inline bool HasAvx2Fma() { return false; }
#endif

}  // namespace moment
