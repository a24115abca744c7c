#include "optimise/limits_file.h"

#include <cmath>
#include <string>
#include <vector>

#include "optimise/number_format.h"
#include "optimise/setup_error.h"

namespace optimise {

namespace {

std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == ',')) ++i;
    size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != ',') ++j;
    if (j > i) words.push_back(line.substr(i, j - i));
    i = j;
  }
  return words;
}

void Apply(ElementLimits& e, Quantity q, Range r) {
  if (q == Quantity::Position) e.position = r;
  else if (q == Quantity::Length) e.length = r;
  else e.diameterCm = r;
}

}  // namespace

Limits ParseLimits(std::string_view text) {
  Limits limits;
  int lineNo = 0;
  size_t start = 0;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") start = 3;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++lineNo;
    if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    auto w = Words(line);
    if (w.empty()) continue;
    const std::string where = "limits line " + std::to_string(lineNo) + ": ";
    if (w.size() != 4) throw SetupError(where + "expected: element quantity min max");
    Quantity q;
    if (w[1] == "position" || w[1] == "positions") q = Quantity::Position;
    else if (w[1] == "length" || w[1] == "lengths") q = Quantity::Length;
    else if (w[1] == "diameter" || w[1] == "diameters") q = Quantity::Diameter;
    else throw SetupError(where + "unknown quantity '" + std::string(w[1]) + "' (position, length or diameter)");
    auto lo = ParseNumber(w[2]), hi = ParseNumber(w[3]);
    if (!lo || !hi || !std::isfinite(*lo) || !std::isfinite(*hi) || std::fabs(*lo) > 1e6 || std::fabs(*hi) > 1e6)
      throw SetupError(where + "min and max must be numbers from -1e6 to 1e6");
    if (*lo > *hi) throw SetupError(where + "min is above max");
    if (q != Quantity::Position && *lo <= 0) throw SetupError(where + "lengths and diameters must be above 0");
    Range r{*lo, *hi};
    if (w[0] == "all") {
      for (auto& e : limits.elements) Apply(e, q, r);
      Apply(limits.all, q, r);
      continue;
    }
    auto n = ParseNumber(w[0]);
    if (!n || !(*n >= 1 && *n <= 90) || *n != std::floor(*n))
      throw SetupError(where + "the element must be a number from 1 to 90 or 'all'");
    size_t index = static_cast<size_t>(*n) - 1;
    while (limits.elements.size() <= index) limits.elements.push_back(limits.all);
    Apply(limits.elements[index], q, r);
  }
  return limits;
}

}  // namespace optimise
