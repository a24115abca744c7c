// The array file and the item readers through which every input file of
// the analysis program is read, plus the parsing of typed prompt answers
// shared by both programs.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace arrayfile {

// An input file read as one stream of items.
struct TextFile {
  std::string name;
  std::string data;
  std::size_t pos = 0;
};

// Open a file that must exist (FileNotFound fault naming it otherwise).  A
// UTF-8 byte-order mark at its start is skipped.
TextFile OpenTextFile(const std::string& name);

// The same stream over bytes held in memory (what a run has just written
// under that name), read exactly as the file would be.
TextFile TextOfBytes(const std::string& name, std::string bytes);

// True when the stream is exhausted (the end of the data, or a Ctrl-Z).
bool AtEnd(const TextFile& f);

// One numeric item; reading past the end is a PastEnd fault naming the file.
double NextNumber(TextFile& f);

// Line ends are CR LF or a bare LF; both end an item.

// One text item (quoted text, or up to "," or a line end; tab dropped, and
// LF too inside quotes).
std::string NextText(TextFile& f);

// Conversion of an item's text: optional sign, digits with at most one ".",
// optional exponent (E, e, D or d); stops at the first character that does
// not fit; no leading number gives 0.
double ParseNumber(std::string_view text);

// Typed prompt answers.  Numeric: leading blanks, tabs and LFs skipped, the
// number at the start up to the first ",", 0 when there is none.  Text:
// after leading blanks, the text between a pair of double quotes (or to the
// line end when the closing quote is missing), else the text up to the
// first "," or the line end.  A typed number beyond the 64-bit range reads
// as an infinity of its sign.
double NumericAnswer(std::string_view line);
std::string TextAnswer(std::string_view line);

// The array description of one run.  Index 0 of the per-element vectors is
// element 1 (the reflector).  The refractive index of its ground belongs to
// the ground model: the run driver computes it right after the file is read.
struct ArraySpec {
  double frequencyMHz = 0;
  double conductivity = 0;
  double dielectricConstant = 0;
  double height = 0;
  std::int16_t elementCount = 0;
  std::string polarization = "HORZ";
  std::vector<double> position;
  std::vector<double> length;
  std::vector<double> diameterCm;
  double wavelength = 0;
  double wavenumber = 0;
  double electricalHeight = 0;
};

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
ReadOutcome ReadArrayFile(const std::string& name, ArraySpec& spec);

// The same read with the frequency item of the file replaced by
// frequencyMHz: every clamp and check then applies at that frequency (a
// sweep over the band reads its array this way at each frequency).
ReadOutcome ReadArrayFileAt(const std::string& name, double frequencyMHz, ArraySpec& spec);

}  // namespace arrayfile
