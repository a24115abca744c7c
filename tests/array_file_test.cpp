#include "analysis/array_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>

#include "base/numeric.h"
#include "base/fault.h"
#include "test_support.h"

using base::NextNumber;
using base::NextText;
using base::TextFile;
using testing_support::ScopedVirtualPlatform;
using testing_support::ScopedWorkDir;

namespace {

std::vector<double> Numbers(const std::string& bytes, int count) {
  TextFile f{"T", bytes, 0};
  std::vector<double> out;
  for (int i = 0; i < count; ++i) out.push_back(NextNumber(f));
  return out;
}

}  // namespace

TEST(ItemReaders, NumericItems) {
  testing_support::ScopedFpTraps traps;  // as the programs run
  struct Case {
    std::string bytes;
    std::vector<double> items;
  } cases[] = {
      {"1 , 2", {1, 2}},
      {"1 2", {1, 2}},
      {"1,,2", {1, 0, 2}},
      {"1,\r\n2", {1, 0, 2}},              // a comma at the end of a line gives an extra 0
      {"5\r\n\r\n.5", {5, 0, .5}},         // a blank line gives an extra 0
      {".5\n1.2 7", {.5, 1.2, 7}},         // a bare LF ends a line as CR LF does
      {".5\n 1.2", {.5, 1.2}},
      {"5\n\n.5", {5, 0, .5}},              // ... a blank line included
      {"1,\n2", {1, 0, 2}},
      {"1\t2 3", {12, 3}},                 // tab is dropped too
      {"  -3.5e2,+4D1", {-350, 40}},
      {"abc 1x 2.5.5 1E", {0, 1, 2.5, 1}},
      {"1\r\n\n2", {1, 0, 2}},             // an LF after CR LF is one more (blank) line
  };
  for (auto& c : cases) {
    EXPECT_EQ(Numbers(c.bytes, int(c.items.size())), c.items) << c.bytes;
  }
}

TEST(ItemReaders, LongItemsSplitAt255Characters) {
  std::string digits(255, '0');
  digits += "7";
  TextFile f{"T", digits, 0};
  EXPECT_EQ(NextNumber(f), 0);
  EXPECT_EQ(NextNumber(f), 7);
}

TEST(ItemReaders, PastTheEndIsAFaultNamingTheFile) {
  for (std::string bytes : {std::string(""), std::string("   "), std::string("1,2"), std::string("1\x1a") + "2"}) {
    TextFile f{"DATA.DAT", bytes, 0};
    try {
      for (int i = 0; i < 3; ++i) NextNumber(f);
      ADD_FAILURE() << "no fault for " << bytes;
    } catch (const base::ProgramFault& e) {
      EXPECT_EQ(e.fault, base::Fault::PastEnd);
      EXPECT_NE(e.Message().find("DATA.DAT"), std::string::npos);
    }
  }
}

TEST(ItemReaders, TextItems) {
  // The same lines with CR LF and with bare LF line ends.
  for (const char* eol : {"\r\n", "\n"}) {
    const std::string e = eol;
    TextFile f{"T", "  ON, more" + e + "\"a, b\" ,x" + e + "plain text  " + e + e + "last\x1a", 0};
    EXPECT_EQ(NextText(f), "ON");
    EXPECT_EQ(NextText(f), "more");
    EXPECT_EQ(NextText(f), "a, b");
    EXPECT_EQ(NextText(f), "x");
    EXPECT_EQ(NextText(f), "plain text  ");
    EXPECT_EQ(NextText(f), "");
    EXPECT_EQ(NextText(f), "last");
    EXPECT_TRUE(base::AtEnd(f));
    EXPECT_THROW(NextText(f), base::ProgramFault);
  }
}

TEST(ItemReaders, TypedAnswers) {
  testing_support::ScopedFpTraps traps;  // as the programs run
  EXPECT_EQ(base::NumericAnswer("  12.5, 7"), 12.5);
  EXPECT_EQ(base::NumericAnswer("\t-3"), -3);
  EXPECT_EQ(base::NumericAnswer("abc"), 0);
  EXPECT_EQ(base::NumericAnswer(""), 0);
  EXPECT_EQ(base::TextAnswer("A,B"), "A");
  EXPECT_EQ(base::TextAnswer("  \"X,Y\" rest"), "X,Y");
  EXPECT_EQ(base::TextAnswer("\"open"), "open");
  EXPECT_EQ(base::TextAnswer("name.dat  "), "name.dat  ");
  EXPECT_EQ(base::NumericAnswer("1E400"), HUGE_VAL);
  EXPECT_EQ(base::NumericAnswer("-1e400"), -HUGE_VAL);
  EXPECT_THROW(base::ParseNumber("1E400"), base::ProgramFault);
  EXPECT_EQ(base::NumericAnswer("1E-400"), 0);
}

// ---- ReadArrayFile ----

namespace {

struct ReadFixture : ::testing::Test {
  ScopedWorkDir dir{false};
  ScopedVirtualPlatform screen;
  base::ArraySpec spec;
  analysis::ReadOutcome Read(const std::string& bytes) {
    ScopedWorkDir::Write("A.DAT", bytes);
    return analysis::ReadArrayFile("A.DAT", spec);
  }
  // The message row of an input error, after the program ended.
  std::string EndedWith(const std::string& bytes) {
    try {
      Read(bytes);
    } catch (const base::ProgramEnd& e) {
      std::string row = screen.vp.RowText(10).substr(21);
      row = row.substr(0, row.find_last_not_of(' ') + 1);
      EXPECT_EQ(e.message, row);  // the error line of a run without a screen
      EXPECT_EQ(e.status, 1);
      return row;
    }
    return "(not ended)";
  }
};

// 146 MHz: wavelength 2.0534245... m.
const std::string kHeader = " 146 , 0 , 1 , 10 , 3 \r\n";

}  // namespace

TEST_F(ReadFixture, ReadsAndDerives) {
  ASSERT_EQ(Read(kHeader + " 3.5, 3.7, 4\r\n 1, 1, 1\r\n 1, 1, 1\r\n"), analysis::ReadOutcome::Ok);
  EXPECT_EQ(spec.elementCount, 3);
  EXPECT_EQ(spec.position[0], 0);
  EXPECT_NEAR(spec.position[1], 0.2, 1e-12);
  EXPECT_NEAR(spec.position[2], 0.5, 1e-12);
  EXPECT_EQ(spec.wavelength, 299.79998779296875 / 146);
  EXPECT_NEAR(spec.wavenumber, 8 * std::atan(1.0) / spec.wavelength, 1e-15);
  EXPECT_EQ(spec.electricalHeight, base::store(base::ext(spec.height) * spec.wavenumber));
}

TEST_F(ReadFixture, ClampsLengthsAndHeights) {
  const double lambda = 299.79998779296875 / 146;
  ASSERT_EQ(Read(" 146 , 0 , 1 , 0 , 2 \r\n 0, 1\r\n .01, 2\r\n 1, 1\r\n"), analysis::ReadOutcome::Ok);
  EXPECT_EQ(spec.length[0], lambda / 8);
  EXPECT_DOUBLE_EQ(spec.length[1], lambda * 7 / 8);
  EXPECT_EQ(spec.height, lambda / 8);
  // Every correction is recorded with the value of the file and the one used.
  ASSERT_EQ(spec.corrections.size(), 3u);
  const struct {
    const char* item;
    double file, used;
    const char* reason;
  } expected[] = {{"height", 0, lambda / 8, "below lambda/8"},
                  {"length of element 1", .01, lambda / 8, "below lambda/8"},
                  {"length of element 2", 2, spec.length[1], "above 7 lambda/8"}};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(spec.corrections[i].item, expected[i].item);
    EXPECT_EQ(spec.corrections[i].fileValue, expected[i].file) << expected[i].item;
    EXPECT_EQ(spec.corrections[i].usedValue, expected[i].used) << expected[i].item;
    EXPECT_EQ(spec.corrections[i].reason, expected[i].reason);
  }
  ASSERT_EQ(Read(kHeader + " 3.5, 3.7, 4\r\n 1, 1, 1\r\n 1, 1, 1\r\n"), analysis::ReadOutcome::Ok);
  EXPECT_TRUE(spec.corrections.empty());

  struct Case {
    const char* ground;
    bool limited;
  } cases[] = {{"0 , 1", false}, {"0 , 2", true}, {".005 , 1", true}, {".005 , 13", true}};
  for (const auto& c : cases) {
    std::string f = std::string(" 146 , ") + c.ground + " , " + std::to_string(100 * lambda) + " , 1 \r\n 0\r\n 1\r\n 1\r\n";
    ASSERT_EQ(Read(f), analysis::ReadOutcome::Ok);
    if (c.limited) {
      EXPECT_DOUBLE_EQ(spec.height, 5 * lambda) << c.ground;
      ASSERT_EQ(spec.corrections.size(), 1u);
      EXPECT_EQ(spec.corrections[0].reason, "above 5 wavelengths over real ground");
      EXPECT_EQ(spec.corrections[0].usedValue, spec.height);
      EXPECT_NEAR(spec.corrections[0].fileValue, 100 * lambda, 1e-5);
    } else {
      EXPECT_NEAR(spec.height, 100 * lambda, 1e-5) << c.ground;
      EXPECT_TRUE(spec.corrections.empty());
    }
  }
}

TEST_F(ReadFixture, ElementCountRoundsHalfToEven) {
  ASSERT_EQ(Read(" 146 , 0 , 1 , 10 , 2.5 \r\n 0, 1\r\n 1, 1\r\n 1, 1\r\n"), analysis::ReadOutcome::Ok);
  EXPECT_EQ(spec.elementCount, 2);
  ASSERT_EQ(Read(" 146 , 0 , 1 , 10 , 3.5 \r\n 0, 1, 2, 3\r\n 1, 1, 1, 1\r\n 1, 1, 1, 1\r\n"), analysis::ReadOutcome::Ok);
  EXPECT_EQ(spec.elementCount, 4);
}

TEST_F(ReadFixture, SpacingAndDiameterErrors) {
  EXPECT_EQ(EndedWith(kHeader + " 0, .2, .2\r\n"), "Error in Element Spacing Data ...");
  EXPECT_EQ(screen.vp.beeps, 2);
  // A blank line before the positions shifts the items: first position 0 twice.
  EXPECT_EQ(EndedWith(kHeader + "\r\n 0, .2, .4\r\n 1, 1, 1\r\n 1, 1, 1\r\n"), "Error in Element Spacing Data ...");
  // Spacing is checked before the (missing) lengths are read.
  EXPECT_EQ(EndedWith(kHeader + " 0, .3, .1\r\n"), "Error in Element Spacing Data ...");
  // 1 m elements: 25 cm is exactly L/4; 25.01 cm and 1e-7 cm are out.
  EXPECT_EQ(Read(kHeader + " 0, .2, .4\r\n 1, 1, 1\r\n 25, 1, 1\r\n"), analysis::ReadOutcome::Ok);
  EXPECT_EQ(EndedWith(kHeader + " 0, .2, .4\r\n 1, 1, 1\r\n 1, 25.01, 1\r\n"), "Error in Element Diameter Data ...");
  EXPECT_EQ(EndedWith(kHeader + " 0, .2, .4\r\n 1, 1, 1\r\n 1, 1, .0000001\r\n"), "Error in Element Diameter Data ...");
}

TEST_F(ReadFixture, MissingOrEmptyFile) {
  EXPECT_EQ(analysis::ReadArrayFile("NOPE.DAT", spec), analysis::ReadOutcome::Missing);
  EXPECT_FALSE(std::filesystem::exists("NOPE.DAT"));  // no empty file left behind
  EXPECT_EQ(screen.vp.RowText(12).substr(29, 19), "Error Opening File!");
  EXPECT_EQ(screen.vp.beeps, 1);
  // An empty file is missing too, and is left as it is: the program
  // deletes only what it has created itself.
  EXPECT_EQ(Read(""), analysis::ReadOutcome::Missing);
  EXPECT_TRUE(std::filesystem::exists("A.DAT"));
  EXPECT_EQ(std::filesystem::file_size("A.DAT"), 0u);
}

TEST_F(ReadFixture, FaultsForBadCountsFrequenciesAndShortFiles) {
  const char* bad[] = {
      " 146 , 0 , 1 , 10 , 0 \r\n",
      " 146 , 0 , 1 , 10 , -3 \r\n",
      " 146 , 0 , 1 , 10 , 91 \r\n",
      " 146 , 0 , 1 , 10 , 40000 \r\n",
      " 0 , 0 , 1 , 10 , 1 \r\n 0\r\n 1\r\n 1\r\n",
      " -146 , 0 , 1 , 10 , 1 \r\n 0\r\n 1\r\n 1\r\n",
      " 146 , 0 , 1 , 10 , 2 \r\n 0, 1\r\n 1, 1\r\n 1\r\n",
  };
  for (const char* b : bad) EXPECT_THROW(Read(b), base::ProgramFault) << b;
}

// ---- Names that are no readable regular file, and file forms of other editors ----

namespace {

const std::string kTwoElements = " 146 , 0 , 1 , 10 , 2 \r\n 0, .3\r\n 1, .95\r\n .6, .6\r\n";

bool IsLink(const std::string& name) {
  std::error_code ec;
  return std::filesystem::is_symlink(std::filesystem::symlink_status(name, ec));
}

}  // namespace

// Whatever cannot be read as a regular file is a missing file: the message,
// one beep, and the name is left exactly as it was (nothing created where a
// dangling link points, the link kept, no pipe waited on).
TEST_F(ReadFixture, NoReadableRegularFileIsMissingAndLeftAlone) {
  std::filesystem::create_directory("FOLDER.DAT");
  std::filesystem::create_symlink("GONE.DAT", "LINK.DAT");
  ASSERT_EQ(mkfifo("PIPE.DAT", 0600), 0);
  ScopedWorkDir::Write("EMPTY.DAT", "");
  std::filesystem::create_symlink("EMPTY.DAT", "TOEMPTY.DAT");
  int beeps = 0;
  for (const char* name : {"FOLDER.DAT", "NO_DIR/A.DAT", "LINK.DAT", "PIPE.DAT", "/dev/null", "TOEMPTY.DAT", ""}) {
    screen.vp.Locate(12, 1);
    screen.vp.Print(std::string(80, ' '));
    EXPECT_EQ(analysis::ReadArrayFile(name, spec), analysis::ReadOutcome::Missing) << name;
    EXPECT_EQ(screen.vp.RowText(12).substr(29, 19), "Error Opening File!") << name;
    EXPECT_EQ(screen.vp.beeps, ++beeps) << name;
  }
  EXPECT_TRUE(IsLink("LINK.DAT"));
  EXPECT_FALSE(std::filesystem::exists("GONE.DAT"));
  EXPECT_TRUE(std::filesystem::is_fifo("PIPE.DAT"));
  EXPECT_TRUE(std::filesystem::is_directory("FOLDER.DAT"));
  EXPECT_FALSE(std::filesystem::exists("NO_DIR"));
  // A link to an empty file stays, and so does the file it points to.
  EXPECT_TRUE(IsLink("TOEMPTY.DAT"));
  EXPECT_TRUE(std::filesystem::exists("EMPTY.DAT"));
  EXPECT_TRUE(std::filesystem::exists("/dev/null"));
}

// A readable file is analysed whatever the write permissions of the file
// and its folder: the existence test creates nothing.
TEST_F(ReadFixture, ReadOnlyFileInReadOnlyFolderIsRead) {
  std::filesystem::create_directory("RO");
  ScopedWorkDir::Write("RO/A.DAT", kTwoElements);
  std::filesystem::permissions("RO/A.DAT", std::filesystem::perms::owner_read);
  std::filesystem::permissions("RO", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  EXPECT_EQ(analysis::ReadArrayFile("RO/A.DAT", spec), analysis::ReadOutcome::Ok);
  EXPECT_EQ(spec.elementCount, 2);
  EXPECT_EQ(screen.vp.beeps, 0);
  std::filesystem::permissions("RO", std::filesystem::perms::owner_all);
  if (geteuid() != 0) {  // root reads every file
    ScopedWorkDir::Write("SECRET.DAT", kTwoElements);
    std::filesystem::permissions("SECRET.DAT", std::filesystem::perms::none);
    EXPECT_EQ(analysis::ReadArrayFile("SECRET.DAT", spec), analysis::ReadOutcome::Missing);
    EXPECT_TRUE(std::filesystem::exists("SECRET.DAT"));
  }
}

// Bare LF line ends (a Linux editor), a UTF-8 byte-order mark, and both:
// the same array as the CR LF file, also where a line begins with a digit.
TEST_F(ReadFixture, LfLineEndsAndByteOrderMarkReadLikeCrLf) {
  const std::string lf = "146,0,1,10,2\n0,.3\n1,.95\n.6,.6\n";
  const std::string bom = "\xEF\xBB\xBF";
  for (const std::string& bytes : {lf, bom + kTwoElements, bom + lf}) {
    ASSERT_EQ(Read(bytes), analysis::ReadOutcome::Ok);
    EXPECT_EQ(spec.frequencyMHz, 146);
    EXPECT_EQ(spec.elementCount, 2);
    EXPECT_EQ(spec.position, (std::vector<double>{0, .3}));
    EXPECT_EQ(spec.length, (std::vector<double>{1, .95}));
    EXPECT_EQ(spec.diameterCm, (std::vector<double>{.6, .6}));
  }
}

// A ground the model cannot use, and values whose derived quantities leave
// the 64-bit range: one fault naming the file and the value, not a trap.
TEST_F(ReadFixture, UnusableGroundAndOutOfRangeValuesNameTheFileAndValue) {
  struct Case {
    std::string header, rest;
    base::Fault fault;
    const char* names;
  } cases[] = {
      {" 146 , -1 , 13 , 10 , 2 ", "", base::Fault::BadInput, "ground conductivity is -1 mhos/m"},
      {" 146 , .005 , -4 , 10 , 2 ", "", base::Fault::BadInput, "ground dielectric constant is -4"},
      {" 146 , 0 , 0 , 10 , 2 ", "", base::Fault::BadInput, "dielectric constant and conductivity are both 0"},
      {" 1E-307 , 0 , 1 , 10 , 2 ", "", base::Fault::Overflow, "the frequency 1E-307 MHz"},
      {" 146 , 0 , 1 , 1E308 , 2 ", "", base::Fault::Overflow, "the height 1E+308 m"},
      {" 146 , 0 , 1 , 10 , 2 ", " -1E308, 1E308\r\n", base::Fault::Overflow,
       "the position 1E+308 m of element 2"},
  };
  for (const Case& c : cases) {
    const std::string rest = c.rest.empty() ? " 0, .3\r\n" : c.rest;
    try {
      Read(c.header + "\r\n" + rest + " 1, .95\r\n .6, .6\r\n");
      ADD_FAILURE() << "no fault for " << c.header;
    } catch (const base::ProgramFault& f) {
      EXPECT_EQ(f.fault, c.fault) << f.Message();
      EXPECT_NE(f.Message().find("A.DAT: "), std::string::npos) << f.Message();
      EXPECT_NE(f.Message().find(c.names), std::string::npos) << f.Message();
    }
  }
}
