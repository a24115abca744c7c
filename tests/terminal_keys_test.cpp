// The escape-sequence-to-key decoder of the terminal platform.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keys.h"

namespace {

using platform::KeyDecoder;

// All keys of a byte string, with the escape timeout at its end.
std::vector<int> Decode(const std::string& bytes) {
  KeyDecoder d;
  d.Feed(bytes);
  std::vector<int> keys;
  while (auto k = d.Next(true)) keys.push_back(*k);
  return keys;
}

struct Case {
  const char* name;
  std::string bytes;
  std::vector<int> keys;
};

class KeyTable : public ::testing::TestWithParam<Case> {};

TEST_P(KeyTable, Decodes) {
  const Case& c = GetParam();
  EXPECT_EQ(Decode(c.bytes), c.keys) << c.name;
}

using namespace platform;

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyTable,
    ::testing::Values(
        Case{"plain", "aZ9 ", {'a', 'Z', '9', ' '}},
        Case{"cr", "\r", {kKeyEnter}},
        Case{"lf", "\n", {kKeyEnter}},
        Case{"crlf is one enter", "ab\r\ncd", {'a', 'b', kKeyEnter, 'c', 'd'}},
        Case{"lf cr is two", "\n\r", {kKeyEnter, kKeyEnter}},
        Case{"cr cr lf", "\r\r\n", {kKeyEnter, kKeyEnter}},
        Case{"two blank lines", "\r\n\r\n", {kKeyEnter, kKeyEnter}},
        Case{"del is backspace", "\x7f", {kKeyBackspace}},
        Case{"bs is backspace", "\x08", {kKeyBackspace}},
        Case{"lone esc", "\x1b", {kKeyEsc}},
        Case{"esc then letter", "\x1bx", {kKeyEsc, 'x'}},
        Case{"esc esc", "\x1b\x1b", {kKeyEsc, kKeyEsc}},
        Case{"csi arrows", "\x1b[A\x1b[B\x1b[C\x1b[D", {kKeyUp, kKeyDown, kKeyRight, kKeyLeft}},
        Case{"ss3 arrows", "\x1bOA\x1bOB\x1bOC\x1bOD", {kKeyUp, kKeyDown, kKeyRight, kKeyLeft}},
        Case{"modified arrow", "\x1b[1;5D", {kKeyLeft}},
        Case{"home end csi", "\x1b[H\x1b[F", {kKeyHome, kKeyEnd}},
        Case{"home end ss3", "\x1bOH\x1bOF", {kKeyHome, kKeyEnd}},
        Case{"home end tilde", "\x1b[1~\x1b[4~\x1b[7~\x1b[8~", {kKeyHome, kKeyEnd, kKeyHome, kKeyEnd}},
        Case{"ins del pgup pgdn", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~", {kKeyInsert, kKeyDelete, kKeyPageUp, kKeyPageDown}},
        Case{"f1-f4 ss3", "\x1bOP\x1bOQ\x1bOR\x1bOS", {kKeyF1, kKeyF1 + 1, kKeyF1 + 2, kKeyF1 + 3}},
        Case{"f1-f5 tilde", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~",
             {kKeyF1, kKeyF1 + 1, kKeyF1 + 2, kKeyF1 + 3, kKeyF1 + 4}},
        Case{"f6-f10", "\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~",
             {kKeyF1 + 5, kKeyF1 + 6, kKeyF1 + 7, kKeyF1 + 8, kKeyF1 + 9}},
        Case{"f11 f12", "\x1b[23~\x1b[24~", {kKeyF11, kKeyF12}},
        Case{"f10 scan code is 68", "\x1b[21~", {kExtended + 68}},
        Case{"linux console f1 f5", "\x1b[[A\x1b[[E", {kKeyF1, kKeyF1 + 4}},
        Case{"modified f5", "\x1b[15;2~", {kKeyF1 + 4}},
        Case{"shift tab", "\x1b[Z", {kKeyShiftTab}},
        Case{"unknown csi is one key", "\x1b[99~x", {kUnknownExtended, 'x'}},
        Case{"private csi is one key", "\x1b[?1;2c", {kUnknownExtended}},
        Case{"cut csi", "\x1b[", {kKeyEsc, '['}},
        Case{"csi broken by control", "\x1b[1\ra", {kUnknownExtended, kKeyEnter, 'a'}},
        Case{"keypad enter", "\x1bOM", {kKeyEnter}},
        Case{"high bytes", "\xe9\xff", {0xe9, 0xff}},
        Case{"ctrl c z as keys", "\x03\x1a", {3, 26}}),
    [](const auto& info) {
      std::string n = info.param.name;
      for (auto& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST(KeyDecoder, IncompleteSequenceWaitsForMoreBytes) {
  KeyDecoder d;
  d.Feed("\x1b");
  EXPECT_FALSE(d.Next(false));
  EXPECT_TRUE(d.Pending());
  d.Feed("[");
  EXPECT_FALSE(d.Next(false));
  d.Feed("1");
  EXPECT_FALSE(d.Next(false));
  d.Feed("5~");
  EXPECT_EQ(d.Next(false), kKeyF1 + 4);
  EXPECT_FALSE(d.Pending());
  EXPECT_FALSE(d.Next(false));
}

TEST(KeyDecoder, EscTimeoutGivesEsc) {
  KeyDecoder d;
  d.Feed("\x1b");
  EXPECT_FALSE(d.Next(false));
  EXPECT_EQ(d.Next(true), kKeyEsc);  // nothing came within the timeout
  d.Feed("[A");
  EXPECT_EQ(d.Next(false), '[');  // a later "[A" is two plain keys
  EXPECT_EQ(d.Next(false), 'A');
}

TEST(KeyDecoder, CrLfSplitAcrossFeeds) {
  KeyDecoder d;
  d.Feed("\r");
  EXPECT_EQ(d.Next(false), kKeyEnter);
  d.Feed("\n");
  EXPECT_FALSE(d.Next(false));  // the LF of a CR LF pair
  d.Feed("\r");
  EXPECT_EQ(d.Next(false), kKeyEnter);
  d.ForgetCr();  // e.g. a terminal: a later LF is an Enter of its own
  d.Feed("\n");
  EXPECT_EQ(d.Next(false), kKeyEnter);
}

TEST(KeyDecoder, OverlongSequenceIsOneKey) {
  std::string junk = "\x1b[" + std::string(100, '1') + "~";
  std::vector<int> keys = Decode(junk + "q");
  ASSERT_FALSE(keys.empty());
  EXPECT_EQ(keys.front(), kUnknownExtended);
  EXPECT_EQ(keys.back(), 'q');
}

// Bracketed paste: the markers are no keys, and the line ends of one paste
// (CR CR from a CR LF clipboard, LF, a second line) are one Enter at most,
// so that a pasted answer does not answer the next prompt too.  Outside a
// paste, every line end is an Enter as before.
TEST(KeyDecoder, OnePasteIsOneEnterAtMost) {
  const std::string start = platform::kPasteStart, end = platform::kPasteEnd;
  struct Case {
    std::string bytes;
    std::vector<int> keys;
  } cases[] = {
      {start + "0\r\r" + end, {'0', kKeyEnter}},
      {start + "A.B\r\n" + end + "\r", {'A', '.', 'B', kKeyEnter, kKeyEnter}},
      {start + "x\ry\nz" + end, {'x', kKeyEnter, 'y', 'z'}},
      {start + "abc" + end + start + "\n" + end, {'a', 'b', 'c', kKeyEnter}},
      {start + end, {}},
      {"1\r\r", {'1', kKeyEnter, kKeyEnter}},
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.bytes), c.keys);
  // A paste that comes in pieces is still one paste.
  KeyDecoder d;
  d.Feed(start.substr(0, 3));
  EXPECT_FALSE(d.Next(false));
  d.Feed(start.substr(3) + "5\r");
  EXPECT_EQ(d.Next(false), '5');
  EXPECT_EQ(d.Next(false), kKeyEnter);
  EXPECT_TRUE(d.InPaste());
  d.Feed("\r" + end);
  EXPECT_FALSE(d.Next(false));
  EXPECT_FALSE(d.InPaste());
  d.Feed("\r");
  EXPECT_EQ(d.Next(false), kKeyEnter);
}

TEST(KeyDecoder, Describe) {
  EXPECT_EQ(DescribeKey(kKeyUp), "Up");
  EXPECT_EQ(DescribeKey(kKeyF1 + 4), "F5");
  EXPECT_EQ(DescribeKey('a'), "'a'");
  EXPECT_EQ(DescribeKey(kKeyEnter), "Enter");
}

}  // namespace
