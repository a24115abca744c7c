// Names as the programs show them in text: on a terminal, in a text report,
// in an error line.  A file name may hold any byte but "/" and NUL; shown
// raw, an escape sequence in it would drive the user's terminal, and a line
// end would split the line it stands in.
#pragma once

#include <string>
#include <string_view>

namespace base {

// The text with its control characters (bytes below 32, DEL, and the C1
// controls U+0080 to U+009F) and every byte that is not part of a valid
// UTF-8 sequence written as \xHH, and a backslash then written as \\; text
// without any of them is returned unchanged.
std::string ShownText(std::string_view text);

// The length of the valid UTF-8 sequence at the start of text (1 to 4), or
// 0 when its first byte does not start one (a stray continuation byte, an
// overlong form, a surrogate, a value above U+10FFFF, a cut sequence).
std::size_t Utf8SequenceLength(std::string_view text);

}  // namespace base
