// The numbers of a warning line, rounded to what they mean: a height to
// the centimetre, a length as a tape and a saw hold it, a value of the
// array file as it was typed.
//
//   HeightText(9.968, Rounding::Down)        "9.96 m"
//   LengthText(1.79674650, Rounding::Down)   "1.796 m"
//   LengthText(0.25667807, Rounding::Up)     "0.2567 m"
//   GivenText(0.9837945)                     "0.9837945"
//
// A value the program moved to a limit is rounded towards the side of the
// limit it was moved to (Up for one raised to a lowest value, Down for one
// cut to a highest), so that the value shown is itself within the limit:
// typed into the file, it is taken as it stands.
#pragma once

#include <string>

namespace base {

enum class Rounding { Nearest, Up, Down };

// Metres to the centimetre: "9.97 m".
std::string HeightText(double metres, Rounding rounding = Rounding::Nearest);

// Metres to the millimetre from a metre up ("1.797 m"), to a tenth of a
// millimetre below ("0.2567 m").
std::string LengthText(double metres, Rounding rounding = Rounding::Nearest);

// A value read from a file as it was typed: the shortest text, of at most
// 7 significant digits, that reads back as it ("0.1", "10", "0.9837945");
// a value typed with more digits is shown to 7.
std::string GivenText(double value);

}  // namespace base
