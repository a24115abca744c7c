// Names in text and JSON output: control characters escaped, JSON always
// UTF-8.  The UTF-8 check is iconv's, independent of the program's own.
#include "base/shown_text.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

#include "base/result_text.h"

namespace {

bool ValidUtf8(const std::string& s) {
  iconv_t cd = iconv_open("UTF-8", "UTF-8");
  std::string in = s, out(s.size() * 2 + 16, '\0');
  char* ip = in.data();
  char* op = out.data();
  std::size_t il = in.size(), ol = out.size();
  const std::size_t r = iconv(cd, &ip, &il, &op, &ol);
  iconv_close(cd);
  return r != static_cast<std::size_t>(-1) && il == 0;
}

TEST(ShownText, EscapesControlsAndBytesThatAreNotUtf8) {
  const struct {
    std::string raw, shown;
  } cases[] = {
      {"YAGI12.DAT", "YAGI12.DAT"},
      {"C:\\ARRAYS\\A.DAT", "C:\\ARRAYS\\A.DAT"},          // nothing to escape: as it is
      {"Gr\xC3\xBC\xC3\x9F \xE2\x82\xAC \xF0\x9F\x93\xA1", "Gr\xC3\xBC\xC3\x9F \xE2\x82\xAC \xF0\x9F\x93\xA1"},
      {"A\x1b[2JB", "A\\x1b[2JB"},
      {"line\r\nend\t\x7f", "line\\x0d\\x0aend\\x09\\x7f"},
      {"C1 \xC2\x9B" "31m", "C1 \\xc2\\x9b31m"},                // a CSI as a UTF-8 character
      {"raw \x9b" "31m", "raw \\x9b31m"},                      // and as a byte
      {"Gr\xFC\xDF", "Gr\\xfc\\xdf"},                          // Latin-1
      {"\xC0\xAF \xED\xA0\x80 \xF4\x90\x80\x80 \xE2\x82", "\\xc0\\xaf \\xed\\xa0\\x80 \\xf4\\x90\\x80\\x80 \\xe2\\x82"},
      {"back\\slash\x01", "back\\\\slash\\x01"},              // once escaping, a backslash too
  };
  for (const auto& c : cases) {
    const std::string shown = base::ShownText(c.raw);
    EXPECT_EQ(shown, c.shown);
    for (unsigned char ch : shown) EXPECT_FALSE(ch < 0x20 || ch == 0x7f) << shown;
    EXPECT_TRUE(ValidUtf8(shown)) << shown;
  }
}

TEST(JsonString, IsAlwaysValidUtf8) {
  EXPECT_EQ(base::JsonString("Gr\xFC\xDF.DAT"), "\"Gr\xEF\xBF\xBD\xEF\xBF\xBD.DAT\"");
  EXPECT_EQ(base::JsonString("\xC3\xBC\xE2\x82\xAC"), "\"\xC3\xBC\xE2\x82\xAC\"");
  EXPECT_EQ(base::JsonString("a\"b\\c\x1b\x7f"), "\"a\\\"b\\\\c\\u001b\\u007f\"");
  EXPECT_EQ(base::JsonString("\xED\xA0\x80"), "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\"");  // a surrogate
  std::string every;
  for (int b = 1; b < 256; ++b) every += static_cast<char>(b);
  EXPECT_TRUE(ValidUtf8(base::JsonString(every)));
}

}  // namespace
