#include "optimise/vary_set.h"

#include <string>

#include "optimise/setup_error.h"

namespace optimise {

VarySet ParseVarySet(std::string_view text) {
  VarySet v;
  bool any = false;
  size_t start = 0;
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string_view::npos) comma = text.size();
    std::string_view word = text.substr(start, comma - start);
    bool* flag = nullptr;
    if (word == "lengths" || word == "length") flag = &v.lengths;
    else if (word == "positions" || word == "position") flag = &v.positions;
    else if (word == "diameters" || word == "diameter") flag = &v.diameters;
    if (word.empty()) throw SetupError("the vary list is empty or has an empty item; give lengths, positions and/or diameters");
    if (!flag) throw SetupError("cannot vary '" + std::string(word) + "'; give lengths, positions and/or diameters");
    if (*flag) throw SetupError("'" + std::string(word) + "' is given twice in the vary list");
    *flag = true;
    any = true;
    start = comma + 1;
  }
  if (!any) throw SetupError("the vary list is empty; give lengths, positions and/or diameters");
  return v;
}

}  // namespace optimise
