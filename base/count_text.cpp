#include "base/count_text.h"

namespace base {

std::string Counted(long long n, std::string_view singular, std::string_view plural) {
  std::string t = std::to_string(n);
  t += ' ';
  if (n == 1 || n == -1) {
    t += singular;
  } else if (plural.empty()) {
    t += singular;
    t += 's';
  } else {
    t += plural;
  }
  return t;
}

}  // namespace base
