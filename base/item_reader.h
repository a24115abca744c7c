// The item reader through which every input file of the analysis program is
// read (one stream of numeric and text items), and the parsing of typed
// prompt answers shared by both programs.
#pragma once

#include <string>
#include <string_view>

namespace base {

// An input file read as one stream of items.
struct TextFile {
  std::string name;
  std::string data;
  std::size_t pos = 0;
};

// The stream over bytes held in memory (a file's content, or what a run has
// just written under that name): a UTF-8 byte-order mark at the start is
// skipped, as editors put one there.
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

}  // namespace base
