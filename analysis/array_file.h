// The array-file reader of the analysis program: the existence test, the
// read, the clamps and checks of every item, and the checked derivation of
// the quantities that follow from them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "base/array_description.h"
#include "base/array_spec.h"
#include "base/item_reader.h"

namespace analysis {

// Run compute with the arithmetic traps held; a division by zero, an
// overflow or an invalid operation on the way is that fault, naming the file
// and the value read from it that led there ("the frequency 1E+308 MHz").
void CheckedDerivation(const std::string& file, const std::string& value, const std::function<void()>& compute);

enum class ReadOutcome { Ok, Missing };

// Existence test, read, clamp and check.  A missing or empty file (or a
// name that is no readable regular file) shows "Error Opening File!" at
// (12, 30), beeps and returns Missing; nothing is removed.
// Spacing and diameter errors show their message and end the program
// (ProgramEnd); a ground the model cannot use, and a value whose derived
// quantities overflow, are faults naming the file and the value.
ReadOutcome ReadArrayFile(const std::string& name, base::ArraySpec& spec);

// The same read with the frequency item of the file replaced by
// frequencyMHz: every clamp and check then applies at that frequency (a
// sweep over the band reads its array this way at each frequency).
ReadOutcome ReadArrayFileAt(const std::string& name, double frequencyMHz, base::ArraySpec& spec);

// ReadArrayFile that also gives the array as the file holds it, before the
// reader's clamps: its numbers as they stand in it, one section an element,
// the ground as base::GroundOfItems makes it of the file's two items (so
// that base::ArrayFileText writes the very numbers read).
ReadOutcome ReadArrayFileItems(const std::string& name, base::ArraySpec& spec, base::Array& asRead);

// The array a file holding this array reads as: the same clamps, checks and
// faults as ReadArrayFile, on numbers held in memory (name is the file the
// messages of a fault name).  Every element must have one section.
void SpecFromItems(const std::string& name, const base::Array& items, base::ArraySpec& spec);

// The same with the frequency item replaced by frequencyMHz, as
// ReadArrayFileAt reads a file.
void SpecFromItemsAt(const std::string& name, const base::Array& items, double frequencyMHz, base::ArraySpec& spec);

// What the reader keeps of the element lengths at one frequency: a length
// from minLength to maxLength (metres) is kept as it is, others are clamped
// to them.  A frequency beyond the range of the model is an Overflow fault.
struct ElementLimits {
  double wavelength = 0;  // metres, as the reader derives it
  double minLength = 0, maxLength = 0;
};
ElementLimits LimitsAt(double frequencyMHz);

// A length clamped to wavelength / 8 .. 7 wavelength / 8, as the reader does.
double ClampedLength(double length, long double wavelength);

// The reader's diameter check: the diameter (cm) of an element of that
// length (m) lies within a hundred-millionth and a quarter of the length.
bool DiameterFits(double lengthM, double diameterCm);

}  // namespace analysis
