// The lines of a result file held in memory: ended by LF or CR LF (the CR
// dropped), a last line without its LF counted too, no empty line made of
// the final LF.
#pragma once

#include <string_view>
#include <vector>

namespace optimise {

std::vector<std::string_view> TextLines(std::string_view text);

}  // namespace optimise
