// The array-file reader of the analysis program: the existence test, the
// read, the clamps and checks of every item, and the checked derivation of
// the quantities that follow from them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "base/array_spec.h"
#include "base/item_reader.h"

namespace arrayfile {

// Run compute with the arithmetic traps held; a division by zero, an
// overflow or an invalid operation on the way is that fault, naming the file
// and the value read from it that led there ("the frequency 1E+308 MHz").
void CheckedDerivation(const std::string& file, const std::string& value, const std::function<void()>& compute);

enum class ReadOutcome { Ok, Missing };

// Existence test, read, clamp and check.  A missing or empty file (or a
// name that is no readable regular file) shows "Error Opening File!" at
// (12, 30), beeps and returns Missing; an empty regular file is removed.
// Spacing and diameter errors show their message and end the program
// (ProgramEnd); a ground the model cannot use, and a value whose derived
// quantities overflow, are faults naming the file and the value.
ReadOutcome ReadArrayFile(const std::string& name, ArraySpec& spec);

// The same read with the frequency item of the file replaced by
// frequencyMHz: every clamp and check then applies at that frequency (a
// sweep over the band reads its array this way at each frequency).
ReadOutcome ReadArrayFileAt(const std::string& name, double frequencyMHz, ArraySpec& spec);

// The numbers of an array file as written, before the reader's clamps.
struct ArrayItems {
  double frequencyMHz = 0, conductivity = 0, dielectricConstant = 0, height = 0;
  std::vector<double> position, length, diameterCm;
};

// ReadArrayFile, and the numbers as the file holds them.
ReadOutcome ReadArrayFileItems(const std::string& name, ArraySpec& spec, ArrayItems& items);

enum class ItemsOutcome { Ok, SpacingError, DiameterError };

// The reader's rules applied to an array held in memory (one the optimiser
// made): the same checks, clamps and derived quantities as a file of these
// numbers gets, and the same faults naming `name`; the spacing and diameter
// errors, which end a read, are returned instead.
ItemsOutcome SpecFromItems(const std::string& name, const ArrayItems& items, ArraySpec& spec);

}  // namespace arrayfile
