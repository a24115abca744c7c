// The array file's text: the one writer of the file that the analysis
// program reads.  Four lines, each ending in CR LF: frequency (MHz),
// conductivity (S/m), dielectric constant, height (m) and the element
// count N; the N positions (m); the N lengths (m); the N diameters (cm).
//
//   base::ArrayFileText(array, base::FileNumbers::SevenDigits)
//     " 146 , .005 , 13 , 10 , 12 \r\n 0, .3101918, ...\r\n"
#pragma once

#include <string>

#include "base/array_description.h"

namespace base {

// How the numbers stand in the file.
enum class FileNumbers {
  // At most 7 significant digits (the 32-bit values of the design program),
  // each with a sign position (blank or "-"), a fraction without its leading
  // zero (" .005"), a large or small value in the exponent form
  // (" 1.436484E-2"); a blank after each item of the first line, "," between
  // items: " 146 , .005 , 13 , 10 , 12 " and " 0, .3101918, .444".
  SevenDigits,
  // The same layout with the fewest digits that read back as the very same
  // double (" .3101918", " 1e-08").
  ShortestSigned,
  // The fewest digits that read back as the same double, as the command-line
  // results write them, ", " between items: "146, 0.005, 13, 10, 12".
  ShortestPlain,
};

// The text of the array file of a.  Every element must have one section
// (the file holds one diameter per element), and the ground must be one the
// file can hold (free space or a reflection ground): BadInput faults
// otherwise.
std::string ArrayFileText(const Array& a, FileNumbers numbers);

}  // namespace base
