// SHA-256 of a byte string, as 64 lower-case hex digits: the digest the
// result file carries of itself and of the array file written with it.
#pragma once

#include <string>
#include <string_view>

namespace optimise {

std::string Sha256Hex(std::string_view bytes);

}  // namespace optimise
