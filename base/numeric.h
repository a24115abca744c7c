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
// The sine, cosine, arctangent and common logarithm of an extended value are
// taken with Sin, Cos, Atan and Log10 below, never with the C library's
// long double functions: those use the x87 unit's microcoded fpatan and
// fyl2x (and in other C library versions fsin and fcos), whose last bits
// differ from one make of CPU to another, and they are not correctly
// rounded.  The square root (fsqrt) is exact IEEE arithmetic and may be
// taken with std::sqrt.
//
// Integers of the programs are 16-bit signed.  A real converted to an integer
// is rounded to the nearest integer, halves to even, and a result outside
// -32768..32767 is an overflow fault that ends the program.
#pragma once

#include <cfloat>
#include <cstdint>

namespace base {

using ext = long double;  // 80-bit x87 extended on x86-64 with g++

static_assert(LDBL_MANT_DIG == 64, "long double must be the x87 80-bit extended format (64-bit mantissa)");

// The elementary functions of the model, correctly rounded to the extended
// format and the same bits on every CPU: each is evaluated in software in
// binary128 (113-bit mantissa, GCC's libquadmath) and rounded once to the
// 64-bit mantissa.  That is the correctly rounded value unless the exact one
// lies within binary128's error of a rounding midpoint, a chance of about
// 2^-48 per call; the bits are the same everywhere even then.  A zero,
// negative, infinite or NaN argument goes to the C library's function, so
// that its faults (the log of zero, the sine of infinity) trap as before.
ext Sin(ext x);
ext Cos(ext x);
ext Atan(ext x);
ext Log10(ext x);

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

}  // namespace base
