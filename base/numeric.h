// Precision conventions shared by every computing routine of both programs.
//
// The antenna model evaluates the terms of one formula in the x87 80-bit
// extended format and rounds to a 64-bit double only where a value is stored:
// a named variable, an array element, a routine's output, or an argument
// handed to a routine.  Write formulas with `ext` operands and pass the result
// through `store()` at exactly those points, so the store points stay visible.
//
// Non-integer decimal constants of the model are 32-bit floats widened
// exactly to 64 bits: write them as `c32(0.05f)`.
//
// Integers of the programs are 16-bit signed.  A real converted to an integer
// is rounded to the nearest integer, halves to even, and a result outside
// -32768..32767 is an overflow fault that ends the program.
#pragma once

#include <cfloat>
#include <cstdint>

namespace numeric {

using ext = long double;  // 80-bit x87 extended on x86-64 with g++

static_assert(LDBL_MANT_DIG == 64, "long double must be the x87 80-bit extended format (64-bit mantissa)");

// Round an extended value to the 64-bit double that a store keeps.
inline double store(ext v) { return static_cast<double>(v); }

// A 32-bit decimal constant widened exactly to 64 bits.
constexpr double c32(float f) { return static_cast<double>(f); }

// Round to 32 bits (the design generator holds its reals as floats).
inline float store32(ext v) { return static_cast<float>(static_cast<double>(v)); }

// Nearest integer, halves to even, as a 16-bit integer; overflow is a fault.
std::int16_t ToInt16(ext v);

// Integer division of the programs: both operands rounded to 16-bit integers
// (halves to even), then the quotient truncated towards zero.  A zero divisor
// is a division-by-zero fault.
std::int16_t IntDiv(ext a, ext b);

// Nearest integer, halves to even, without the 16-bit range limit (for
// intermediate whole-number values such as pixel counts before they are
// checked).  Infinity or NaN is an invalid-operation fault.
ext RoundEven(ext v);

}  // namespace numeric
