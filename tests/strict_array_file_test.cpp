// The strict reader of the command-line modes on files people make by hand
// and by script: each is read as its writer meant it, or refused with the
// line, the item, the text found there and what was expected.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "analysis/strict_array_file.h"
#include "base/array_file_text.h"
#include "base/fault.h"
#include "base/strict_number.h"
#include "tests/test_support.h"

namespace {

// The message of a refusal, or "" when the file is read: with the
// arithmetic traps on, as in the modes.
std::string Refusal(const std::string& bytes, base::Array* read = nullptr) {
  testing_support::ScopedFpTraps traps;
  try {
    const base::Array a = analysis::ArrayOfStrictText("T.DAT", bytes);
    if (read) *read = a;
    return "";
  } catch (const base::ProgramFault& f) {
    EXPECT_EQ(f.fault, base::Fault::BadInput);
    return f.detail;
  }
}

std::string Repeat(const std::string& s, std::size_t n) {
  std::string out;
  out.reserve(s.size() * n);
  for (std::size_t i = 0; i < n; ++i) out += s;
  return out;
}

// Three elements at 146 MHz, 10 m over average ground, as a person types
// them: the numbers below are what every accepted form must read as.
const std::string kHead = "146, .005, 13, 10, 3\n";
const std::string kPositions = "0, .3, .6\n";
const std::string kLengths = "1.03, .98, .9\n";
const std::string kDiameters = ".6, .6, .6\n";
const std::string kGood = kHead + kPositions + kLengths + kDiameters;

base::Array Intended() {
  base::Array a;
  a.frequencyMHz = 146;
  a.heightM = 10;
  a.ground = base::ReflectionGround{0.005, 13};
  a.elements = {base::StraightElement(0, 1.03, 0.6), base::StraightElement(0.3, 0.98, 0.6),
                base::StraightElement(0.6, 0.9, 0.6)};
  return a;
}

struct Accepted {
  const char* name;
  std::string bytes;
};

void PrintTo(const Accepted& c, std::ostream* os) { *os << c.name; }

class ReadAsIntended : public ::testing::TestWithParam<Accepted> {};

TEST_P(ReadAsIntended, GivesTheNumbersTyped) {
  base::Array a;
  ASSERT_EQ(Refusal(GetParam().bytes, &a), "");
  EXPECT_EQ(a, Intended());
}

INSTANTIATE_TEST_SUITE_P(
    Files, ReadAsIntended,
    ::testing::Values(
        Accepted{"CommasAndCrLf", " 146 , .005 , 13 , 10 , 3 \r\n 0, .3, .6\r\n 1.03, .98, .9\r\n .6, .6, .6\r\n"},
        Accepted{"Tabs", "146\t0.005\t13\t10\t3\n0\t0.3\t0.6\n1.03\t0.98\t0.9\n0.6\t0.6\t0.6\n"},
        Accepted{"BlanksOnly", "146 .005 13 10 3\n0 .3 .6\n1.03 .98 .9\n.6 .6 .6"},
        Accepted{"CommasWithoutBlanks", "146,.005,13,10,3\n0,.3,.6\n1.03,.98,.9\n.6,.6,.6\n"},
        Accepted{"TrailingCommas", "146, .005, 13, 10, 3,\n0, .3, .6,\n1.03, .98, .9,\n.6, .6, .6,\n"},
        Accepted{"BlankLines", "\n" + kHead + "\n\n" + kPositions + "  \t \n" + kLengths + "\r\n" + kDiameters + "\n\n"},
        Accepted{"OneNumberALine", "146\n.005\n13\n10\n3\n0\n.3\n.6\n1.03\n.98\n.9\n.6\n.6\n.6\n"},
        Accepted{"AListOverTwoLines", kHead + "0, .3,\n.6\n" + kLengths + kDiameters},
        Accepted{"OldMacLineEnds", "146, .005, 13, 10, 3\r0, .3, .6\r1.03, .98, .9\r.6, .6, .6\r"},
        Accepted{"ByteOrderMarkNotesAndCtrlZ", "\xEF\xBB\xBF" + kGood + "tuned 2024, 10 m mast\n1 2 3 after a note\n\x1A 9 9"},
        Accepted{"ExponentsSignsAndPoints", "1.46E2, 5e-3, +13., 1D1, 3.0\n-0, 3d-1, .6\n1.03, 98E-2, .9\n6e-1, .6, .6\n"}),
    [](const ::testing::TestParamInfo<Accepted>& i) { return i.param.name; });

// -0 is 0: free space stays free space, a position -0 the reflector's 0.
TEST(StrictArrayFile, MinusZeroReadsAsZero) {
  base::Array a;
  ASSERT_EQ(Refusal("146, -0, 1, -0, 1\n-0\n1\n.6\n", &a), "");
  EXPECT_EQ(a.ground, base::Ground{base::FreeSpace{}});
  EXPECT_FALSE(std::signbit(a.heightM));
  EXPECT_FALSE(std::signbit(a.elements[0].positionM));
}

struct Refused {
  const char* name;
  std::string bytes;
  std::string place;  // "line L, item I: found ..."
  std::string why;    // a part of what follows
};

void PrintTo(const Refused& c, std::ostream* os) { *os << c.name; }

class RefusedWithItsPlace : public ::testing::TestWithParam<Refused> {};

TEST_P(RefusedWithItsPlace, NamesLineItemTextAndWhatWasExpected) {
  const Refused& c = GetParam();
  const std::string m = Refusal(c.bytes);
  EXPECT_EQ(m.rfind("T.DAT " + c.place, 0), 0u) << m;
  EXPECT_NE(m.find(c.why), std::string::npos) << m;
  EXPECT_LT(m.size(), 600u) << m;
}

const std::string kBig(310, '9');

INSTANTIATE_TEST_SUITE_P(
    Files, RefusedWithItsPlace,
    ::testing::Values(
        // Items that are not wholly a number.
        Refused{"LetterO", kHead + kPositions + "1.03, .95383O5, .9\n" + kDiameters, "line 3, item 2: found \".95383O5\"",
                "expected a number, the length of element 2 in m; a letter O in place of a zero?"},
        Refused{"TwoPoints", kHead + "0, .31.01918, .6\n" + kLengths + kDiameters, "line 2, item 2: found \".31.01918\"",
                "more than one decimal point"},
        Refused{"NulByte", kHead + "0, .31" + '\0' + "01918, .6\n" + kLengths + kDiameters,
                std::string("line 2, item 2: found \".31") + '\0' + "01918\"", "a NUL byte"},
        Refused{"Hexadecimal", "146, .005, 13, 0x10, 3\n" + kPositions + kLengths + kDiameters,
                "line 1, item 4: found \"0x10\"", "a hexadecimal number"},
        Refused{"Infinity", "146, .005, 13, inf, 3\n" + kPositions + kLengths + kDiameters, "line 1, item 4: found \"inf\"",
                "a finite number is needed"},
        Refused{"NotANumber", "146, .005, 13, nan, 3\n" + kPositions + kLengths + kDiameters,
                "line 1, item 4: found \"nan\"", "a finite number"},
        Refused{"UnicodeMinus", "146, \xE2\x88\x92.005, 13, 10, 3\n" + kPositions + kLengths + kDiameters,
                "line 1, item 2: found \"\xE2\x88\x92.005\"", "the minus sign is the plain '-'"},
        Refused{"FullWidthDigits", "\xEF\xBC\x91\xEF\xBC\x94\xEF\xBC\x96, .005, 13, 10, 3\n" + kPositions + kLengths + kDiameters,
                "line 1, item 1: found", "full-width characters"},
        Refused{"Utf16WithMark", "\xFF\xFE" "1\0" "4\0" "6\0", "line 1, item 1: found the UTF-16 byte-order mark FF FE",
                "save it as plain text"},
        Refused{"Utf16WithoutMark", std::string("1\0" "4\0" "6\0" ",\0", 8), "line 1, item 1: found", "UTF-16"},
        Refused{"Semicolons", "146;.005;13;10;3\n" + kPositions + kLengths + kDiameters, "line 1, item 1: found",
                "not by semicolons"},
        // Separators in the wrong places.
        Refused{"DecimalComma", kHead + kPositions + "1,03, .98, .9\n" + kDiameters, "line 3, item 2: found \"03\"",
                "a decimal comma? \"1,03\" is two items"},
        Refused{"DecimalCommaInRange", "146, 0,005, 13, 10, 3\n" + kPositions + kLengths + kDiameters,
                "line 1, item 6: found \"3\"", "a decimal comma? \"0,005\""},
        Refused{"TwoCommas", kHead + "0,, .3, .6\n" + kLengths + kDiameters,
                "line 2, item 2: found an empty item (nothing between two commas)", "the position of element 2"},
        Refused{"LeadingComma", kHead + ", 0, .3, .6\n" + kLengths + kDiameters,
                "line 2, item 1: found an empty item (a comma before the first item", "the position of element 1"},
        Refused{"AllOnOneLine", "146 .005 13 10 3 0 .3 .6 1.03 .98 .9 .6 .6 .6\n", "line 1, item 6: found \"0\"",
                "the positions begin on a line of their own"},
        // Counts that do not match the element count.
        Refused{"AnElementTooMany", kHead + "0, .3, .6, .9\n" + kLengths + kDiameters, "line 2, item 4: found \".9\"",
                "the 3 positions end with item 3 of line 2"},
        Refused{"AnElementTooFew", kHead + "0, .3\n" + kLengths + kDiameters, "line 3, item 2: found \".98\"",
                "the 3 positions began on line 2, which holds 2 of them"},
        Refused{"CutShort", kHead + kPositions + kLengths + ".6, .6\n", "line 5, item 1: found the end of the file",
                "the diameter of element 3 in cm"},
        Refused{"NumbersAfterTheData", kGood + ".6, .6\n", "line 5, item 1: found \".6\"",
                "the 3 elements (item 5 of line 1) take 5 + 3 x 3 = 14 numbers"},
        Refused{"CountNotWhole", "146, .005, 13, 10, 12.4\n", "line 1, item 5: found \"12.4\"",
                "a whole number from 1 to 90"},
        Refused{"CountHalf", "146, .005, 13, 10, 12.5\n", "line 1, item 5: found \"12.5\"", "a whole number from 1 to 90"},
        Refused{"HundredThousandElements",
                "146, .005, 13, 10, 100000\n" + Repeat("0.1 ", 100000) + "\n" + Repeat("1 ", 100000) + "\n",
                "line 1, item 5: found \"100000\"", "the largest array the program analyses"},
        // Values outside their ranges, and the slips of unit behind them.
        Refused{"LengthsInMillimetres", kHead + kPositions + "1030, 980, 900\n" + kDiameters,
                "line 3, item 1: found \"1030\"", "0.2567 to 1.796 (lambda/8 to 7 lambda/8 at 146 MHz); it looks like "
                                                   "millimetres: lengths are in m, 1.03"},
        Refused{"LengthsInCentimetres", kHead + kPositions + "103, 98, 90\n" + kDiameters, "line 3, item 1: found \"103\"",
                "it looks like centimetres: lengths are in m, 1.03"},
        Refused{"PositionsInCentimetres", kHead + "0, 30, 60\n" + kLengths + kDiameters, "line 2, item 2: found \"30\"",
                "at most 5 wavelengths (10.26 m at 146 MHz) beyond that of element 1 (0 m); it looks like centimetres"},
        Refused{"DiametersInMillimetres", kHead + kPositions + kLengths + "6, 60, 6\n", "line 4, item 2: found \"60\"",
                "it looks like millimetres: diameters are in cm, 6"},
        Refused{"OutOfOrder", kHead + "0, .6, .3\n" + kLengths + kDiameters, "line 2, item 3: found \".3\"",
                "beyond that of element 2 (0.6 m): the positions increase from element 1"},
        Refused{"SamePlace", kHead + "0, .3, .3\n" + kLengths + kDiameters, "line 2, item 3: found \".3\"",
                "beyond that of element 2"},
        Refused{"FrequencyInHertz", "146000000, .005, 13, 10, 3\n" + kPositions + kLengths + kDiameters,
                "line 1, item 1: found \"146000000\"", "it looks like Hz: the frequency is in MHz, 146"},
        Refused{"ZeroFrequency", "0, .005, 13, 10, 3\n" + kPositions + kLengths + kDiameters, "line 1, item 1: found \"0\"",
                "the frequency in MHz, 0.000001 to 1000000"},
        Refused{"PermittivityBelowOne", "145\t0.005\t0.4\t10\t3\n" + kPositions + kLengths + kDiameters,
                "line 1, item 3: found \"0.4\"", "the ground's dielectric constant, 1 to 100"},
        Refused{"NegativeConductivity", "146, -.005, 13, 10, 3\n" + kPositions + kLengths + kDiameters,
                "line 1, item 2: found \"-.005\"", "0 to 1E9"},
        Refused{"NegativeHeight", "146, .005, 13, -10, 3\n" + kPositions + kLengths + kDiameters,
                "line 1, item 4: found \"-10\"", "the height in m, 0 to 1e+15 wavelengths"},
        Refused{"HugeFrequency", "1e308, .005, 13, 10, 3\n" + kPositions + kLengths + kDiameters,
                "line 1, item 1: found \"1e308\"", "0.000001 to 1000000"},
        Refused{"HugePosition", kHead + "0, .3, 1e308\n" + kLengths + kDiameters, "line 2, item 3: found \"1e308\"",
                "at most 5 wavelengths"},
        Refused{"PositionsFarApart", kHead + "-1e308, 1e308, 1.5e308\n" + kLengths + kDiameters,
                "line 2, item 2: found \"1e308\"", "at most 5 wavelengths"},
        Refused{"PositionsFarBack", kHead + "1e308, -1e308, 0\n" + kLengths + kDiameters,
                "line 2, item 2: found \"-1e308\"", "the positions increase"},
        Refused{"HugeDiameter", kHead + kPositions + kLengths + "1e307, .6, .6\n", "line 4, item 1: found \"1e307\"",
                "the diameter of element 1 in cm"},
        Refused{"HugeHeight", "146, .005, 13, 1e308, 3\n" + kPositions + kLengths + kDiameters,
                "line 1, item 4: found \"1e308\"", "the height in m, 0 to 1e+15 wavelengths"},
        Refused{"BeyondTheDoubles", "146, .005, 13, 1e400, 3\n" + kPositions + kLengths + kDiameters,
                "line 1, item 4: found \"1e400\"", "beyond the range of the program's numbers"},
        Refused{"ThreeHundredDigits", "146, .005, 13, " + kBig + ", 3\n" + kPositions + kLengths + kDiameters,
                "line 1, item 4: found \"9999999999999999999999999999999999999999...\" (an item of 310 characters)",
                "the height in m"},
        Refused{"Denormal", "146, 1e-310, 13, 10, 3\n" + kPositions + kLengths + kDiameters,
                "line 1, item 2: found \"1e-310\"", "too close to 0 to be held"},
        Refused{"BelowTheDoubles", "146, 1e-400, 13, 10, 3\n" + kPositions + kLengths + kDiameters,
                "line 1, item 2: found \"1e-400\"", "write 0 if 0 is meant"}),
    [](const ::testing::TestParamInfo<Refused>& i) { return i.param.name; });

// Files of tens of megabytes are refused at the first item that goes wrong,
// in time proportional to what is read: no item is copied whole, no line
// is split into a list first.
TEST(StrictArrayFile, HugeLinesAreRefusedQuickly) {
  const auto start = std::chrono::steady_clock::now();
  struct Case {
    std::string bytes, place;
  };
  const std::vector<Case> cases = {
      {std::string(10 << 20, '1') + "\n", "line 1, item 1: found \"1111111111111111111111111111111111111111...\" (an item "
                                          "of 10485760 characters)"},
      {Repeat("1 ", 5 << 20) + "\n", "line 1, item 6: found \"1\""},
      {kHead + kPositions + kLengths + kDiameters + Repeat("7 ", 5 << 20), "line 5, item 1: found \"7\""},
      {"146, .005, 13, 10, 3\n" + Repeat(" ", 10 << 20) + "0, x\n", "line 2, item 2: found \"x\""},
  };
  for (const Case& c : cases) EXPECT_EQ(Refusal(c.bytes).rfind("T.DAT " + c.place, 0), 0u) << Refusal(c.bytes);
  // A note of 10 MB after the data is a note.
  EXPECT_EQ(Refusal(kGood + "note " + Repeat("x1 ", 3 << 20)), "");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

// The conversion gives the interactive reader's value for every accepted
// text, checked against the compiler's own reading of the literals.
TEST(StrictNumber, WholeItemsOnly) {
  const std::vector<std::pair<std::string, double>> numbers = {
      {"146", 146}, {".005", .005}, {"5.", 5.}, {"+13", 13}, {"-.5", -.5}, {"1.5E-3", 1.5e-3}, {"1.5d-3", 1.5e-3},
      {"2D2", 200}, {"007", 7}, {"0.30000000000000004", 0.30000000000000004}, {"1e308", 1e308}, {"2.2250738585072014e-308", 2.2250738585072014e-308}};
  for (const auto& [text, value] : numbers) {
    const base::StrictNumber n = base::ReadStrictNumber(text);
    EXPECT_EQ(n.problem, base::NumberProblem::None) << text;
    EXPECT_EQ(n.value, value) << text;
  }
  for (const char* text : {"", "+", "-", ".", "e5", "1e", "1e+", "1.2.3", "1,5", "1 5", "1x", "0x10", "inf", "nan", "--1",
                           "1e5.5", "1E5E5"})
    EXPECT_EQ(base::ReadStrictNumber(text).problem, base::NumberProblem::NotANumber) << text;
  EXPECT_EQ(base::ReadStrictNumber("1e400").problem, base::NumberProblem::TooLarge);
  EXPECT_EQ(base::ReadStrictNumber("-1e99999999999").problem, base::NumberProblem::TooLarge);
  EXPECT_EQ(base::ReadStrictNumber("4e-320").problem, base::NumberProblem::TooSmall);
  EXPECT_EQ(base::ReadStrictNumber("1e-99999999999").problem, base::NumberProblem::TooSmall);
  EXPECT_EQ(base::ReadStrictNumber("0e-99999").problem, base::NumberProblem::None);
}

// What the programs write themselves is read back as the very numbers: the
// layouts of the design program, the tuning screen and the optimiser.
TEST(StrictArrayFile, TheProgramsOwnLayoutsReadBack) {
  base::Array a = Intended();
  a.elements[1].positionM = 0.31019180000000003;
  a.heightM = 1e-3;
  for (base::FileNumbers numbers :
       {base::FileNumbers::SevenDigits, base::FileNumbers::ShortestSigned, base::FileNumbers::ShortestPlain}) {
    base::Array read;
    const std::string text = base::ArrayFileText(a, numbers);
    ASSERT_EQ(Refusal(text, &read), "") << text;
    if (numbers == base::FileNumbers::SevenDigits) EXPECT_EQ(base::ArrayFileText(read, numbers), text);
    else EXPECT_EQ(read, a) << text;
  }
}

}  // namespace
