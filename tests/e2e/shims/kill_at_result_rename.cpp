// Preloaded into a program under test (LD_PRELOAD): the process kills itself
// (SIGKILL, which no handler sees) when it is about to rename a file into
// place under a name ending in ".result" -- the moment between the two
// renames of an array file and its result.
#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>

extern "C" int rename(const char* from, const char* to) {
  const std::size_t n = std::strlen(to);
  if (n >= 7 && std::strcmp(to + n - 7, ".result") == 0) ::kill(::getpid(), SIGKILL);
  using Rename = int (*)(const char*, const char*);
  static Rename next = reinterpret_cast<Rename>(::dlsym(RTLD_NEXT, "rename"));
  return next(from, to);
}
