// The one output writer: complete or absent, never through a device or a
// pipe, failures named with their cause.
#include "platform/files.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/fault.h"
#include "test_support.h"

using testing_support::ScopedWorkDir;

namespace {

namespace fs = std::filesystem;

std::vector<std::string> Entries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

platform::ProgramFault FaultOf(const std::function<void()>& body) {
  try {
    body();
  } catch (const platform::ProgramFault& f) {
    return f;
  }
  ADD_FAILURE() << "no fault";
  return {};
}

TEST(OutputWriter, ReplacesWholeKeepingPermissionsAndLeavesNoTemporaryFile) {
  ScopedWorkDir dir(false);
  ScopedWorkDir::Write("OUT.DAT", "old content, longer than the new");
  fs::permissions("OUT.DAT", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  {
    platform::OutFile out("OUT.DAT");
    out.WriteLine("one");
    // Until Close the old file is untouched.
    EXPECT_EQ(ScopedWorkDir::Read("OUT.DAT"), "old content, longer than the new");
    out.Write("two");
    out.Close();
  }
  EXPECT_EQ(ScopedWorkDir::Read("OUT.DAT"), "one\r\ntwo");
  EXPECT_EQ(fs::status("OUT.DAT").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{"OUT.DAT"});
}

// A fault before Close (the run cut short while the content was computed
// or shown) leaves the older file as it was, and a new name absent.
TEST(OutputWriter, CutShortLeavesTheOlderFileIntact) {
  ScopedWorkDir dir(false);
  ScopedWorkDir::Write("OLD.DAT", "older");
  try {
    platform::OutFile old("OLD.DAT"), fresh("NEW.DAT");
    old.WriteLine("partial");
    fresh.WriteLine("partial");
    platform::RaiseFault(platform::Fault::EndOfInput, "no more keys");
  } catch (const platform::ProgramFault&) {
  }
  EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{"OLD.DAT"});
  EXPECT_EQ(ScopedWorkDir::Read("OLD.DAT"), "older");
}

// Through a link the file it points to is replaced, and the link stays.
TEST(OutputWriter, WritesThroughALinkKeepingIt) {
  ScopedWorkDir dir(false);
  fs::create_directory("REAL");
  ScopedWorkDir::Write("REAL/A.DAT", "old");
  fs::create_symlink("REAL/A.DAT", "LINK.DAT");
  platform::WriteWholeFile("LINK.DAT", "new");
  EXPECT_TRUE(fs::is_symlink("LINK.DAT"));
  EXPECT_EQ(ScopedWorkDir::Read("REAL/A.DAT"), "new");
  EXPECT_EQ(Entries("REAL"), std::vector<std::string>{"A.DAT"});
}

// A name that exists and is no regular file is never opened or removed
// (a pipe would wait for a reader; a device must never be replaced), and a
// name that cannot be created says why: both before anything is computed.
TEST(OutputWriter, RefusedTargetsNameTheFileAndTheCause) {
  ScopedWorkDir dir(false);
  ASSERT_EQ(mkfifo("PIPE.DAT", 0600), 0);
  fs::create_directory("FOLDER.DAT");
  fs::create_symlink("PIPE.DAT", "TOPIPE.DAT");
  fs::create_symlink("GONE.DAT", "DANGLING.DAT");
  struct Case {
    const char* name;
    const char* says;
  } cases[] = {
      {"PIPE.DAT", "PIPE.DAT: it exists and is not a regular file"},
      {"FOLDER.DAT", "FOLDER.DAT: it exists and is not a regular file"},
      {"TOPIPE.DAT", "TOPIPE.DAT: it exists and is not a regular file"},
      {"DANGLING.DAT", "DANGLING.DAT: the link leads nowhere"},
      {"NO_DIR/A.DAT", "NO_DIR/A.DAT: No such file or directory"},
      {"", "(no file name given)"},
  };
  for (const Case& c : cases) {
    const platform::ProgramFault f = FaultOf([&] { platform::OutFile out(c.name); });
    EXPECT_EQ(f.fault, platform::Fault::FileCreate) << c.name;
    EXPECT_NE(f.Message().find(c.says), std::string::npos) << f.Message();
    EXPECT_EQ(FaultOf([&] { platform::WriteWholeFile(c.name, "x"); }).fault, platform::Fault::FileCreate) << c.name;
  }
  EXPECT_TRUE(fs::is_fifo("PIPE.DAT"));
  EXPECT_TRUE(fs::is_directory("FOLDER.DAT"));
  EXPECT_TRUE(fs::is_symlink("TOPIPE.DAT"));
  EXPECT_TRUE(fs::is_symlink("DANGLING.DAT"));
  EXPECT_FALSE(fs::exists("GONE.DAT"));
  if (geteuid() != 0) {  // root writes every file
    ScopedWorkDir::Write("RO.DAT", "kept");
    fs::permissions("RO.DAT", fs::perms::owner_read);
    EXPECT_EQ(FaultOf([] { platform::WriteWholeFile("RO.DAT", "x"); }).fault, platform::Fault::FileCreate);
    EXPECT_EQ(ScopedWorkDir::Read("RO.DAT"), "kept");
  }
}

// Under a file-size limit of 100 bytes, writes 1000 bytes over a file
// holding "older"; exits 0 when the outcome is right.
[[noreturn]] void WriteBeyondTheSizeLimit() {
  const rlimit limit{100, 100};
  setrlimit(RLIMIT_FSIZE, &limit);
  const platform::ProgramFault f = FaultOf([] { platform::WriteWholeFile("BIG.DAT", std::string(1000, 'x')); });
  const bool ok = f.fault == platform::Fault::FileWrite &&
                  f.Message() == "Error: File write failed: BIG.DAT: File too large" &&
                  ScopedWorkDir::Read("BIG.DAT") == "older" &&
                  Entries(fs::current_path()) == std::vector<std::string>{"BIG.DAT"};
  std::fprintf(stderr, "%s\n", f.Message().c_str());
  std::exit(ok ? 0 : 1);
}

// A write the system refuses (here the file-size limit) is a fault naming
// the file and the cause, the older file intact and no temporary file left;
// the limit's signal does not end the program.
TEST(OutputWriterDeathTest, FailedWriteIsAFaultNamingTheFileAndTheCause) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  ScopedWorkDir dir(false);
  ScopedWorkDir::Write("BIG.DAT", "older");
  EXPECT_EXIT(WriteBeyondTheSizeLimit(), ::testing::ExitedWithCode(0), "File too large");
}

TEST(InputProbe, ReadsOnlyAndRemovesOnlyAnEmptyRegularFile) {
  ScopedWorkDir dir(false);
  ScopedWorkDir::Write("FULL.DAT", "1");
  ScopedWorkDir::Write("EMPTY.DAT", "");
  fs::create_symlink("EMPTY.DAT", "LINK.DAT");
  EXPECT_EQ(platform::ProbeInputFile("FULL.DAT"), platform::InputFileState::Present);
  EXPECT_EQ(platform::ProbeInputFile("LINK.DAT"), platform::InputFileState::Empty);
  EXPECT_EQ(platform::ProbeInputFile("NONE.DAT"), platform::InputFileState::Missing);
  EXPECT_EQ(platform::ProbeInputFile("/dev/zero"), platform::InputFileState::Missing);
  platform::RemoveEmptyFile("FULL.DAT");
  platform::RemoveEmptyFile("LINK.DAT");
  EXPECT_EQ(Entries(dir.Path()), (std::vector<std::string>{"EMPTY.DAT", "FULL.DAT", "LINK.DAT"}));
  platform::RemoveEmptyFile("EMPTY.DAT");
  EXPECT_EQ(Entries(dir.Path()), (std::vector<std::string>{"FULL.DAT", "LINK.DAT"}));
}

}  // namespace
