#include "base/array_file_text.h"

#include <vector>

#include "base/number_text.h"
#include "base/result_text.h"

namespace base {

namespace {

constexpr int kSevenDigits = 7;

// A number with a sign position (blank or "-") and a fraction without its
// leading zero (" .444"), in the fewest digits that read back as v.
std::string ShortestSigned(double v) {
  std::string t = base::ShortestNumber(v);
  const bool negative = !t.empty() && t[0] == '-';
  if (negative) t.erase(0, 1);
  if (t.size() > 1 && t[0] == '0' && t[1] == '.') t.erase(0, 1);
  return (negative ? "-" : " ") + t;
}

std::string Number(double v, FileNumbers numbers) {
  switch (numbers) {
    case FileNumbers::SevenDigits:
      return base::NumberText(v, kSevenDigits);
    case FileNumbers::ShortestSigned:
      return ShortestSigned(v);
    case FileNumbers::ShortestPlain:
      break;
  }
  return base::ShortestNumber(v);
}

std::string Line(const std::vector<double>& values, FileNumbers numbers) {
  const bool plain = numbers == FileNumbers::ShortestPlain;
  std::string line;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) line += plain ? ", " : ",";
    line += Number(values[i], numbers);
  }
  return line + "\r\n";
}

}  // namespace

std::string ArrayFileText(const Array& a, FileNumbers numbers) {
  constexpr const char* kUser = "the array file";
  const GroundItems ground = ItemsOf(a.ground);
  const std::vector<double> lengths = Lengths(a.elements, kUser);
  const std::vector<double> diameters = DiametersCm(a.elements, kUser);
  const double count = static_cast<double>(a.elements.size());

  std::string text;
  if (numbers == FileNumbers::ShortestPlain) {
    text = Line({a.frequencyMHz, ground.conductivity, ground.dielectricConstant, a.heightM}, numbers);
    text.insert(text.size() - 2, ", " + std::to_string(a.elements.size()));
  } else {
    // Each item of the first line followed by a blank.
    for (double v : {a.frequencyMHz, ground.conductivity, ground.dielectricConstant, a.heightM, count})
      text += (text.empty() ? "" : ",") + Number(v, numbers) + " ";
    text += "\r\n";
  }
  text += Line(Positions(a.elements), numbers);
  text += Line(lengths, numbers);
  text += Line(diameters, numbers);
  return text;
}

}  // namespace base
