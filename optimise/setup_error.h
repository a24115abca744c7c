// A search that cannot be set up as asked: a vary set, limits, a band, an
// element count or a shard that makes no sense, or shard results that do
// not belong together.  The message says what is wrong in the user's terms.
#pragma once

#include <stdexcept>
#include <string>

namespace optimise {

struct SetupError : std::runtime_error {
  explicit SetupError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace optimise
