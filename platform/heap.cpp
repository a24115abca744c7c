#include "platform/heap.h"

#include <cstdlib>  // defines __GLIBC__ on the GNU C library
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {

void KeepFreedMemory() {
#if defined(__GLIBC__)
  // Blocks up to 32 MiB (the largest the library allows here; a matrix of
  // about 1400 unknowns) come from the heap instead of a mapping of their
  // own, and the heap keeps up to 256 MiB of free space at its top instead
  // of giving it back: what an analysis frees the next one reuses, its pages
  // already in place.  The growth of the heap comes in steps of 1 MiB.
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
  mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
  mallopt(M_TOP_PAD, 1024 * 1024);
#endif
}

}  // namespace platform
