// The one output writer: complete or absent, never through a device or a
// pipe, failures named with their cause.
#include "platform/files.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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

base::ProgramFault FaultOf(const std::function<void()>& body) {
  try {
    body();
  } catch (const base::ProgramFault& f) {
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
    base::RaiseFault(base::Fault::EndOfInput, "no more keys");
  } catch (const base::ProgramFault&) {
  }
  EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{"OLD.DAT"});
  EXPECT_EQ(ScopedWorkDir::Read("OLD.DAT"), "older");
}

// A name is a name in its folder: a link of that name is replaced by the
// new file and what it points to is left as it was, whether a file, a
// pipe, a folder or nothing.
TEST(OutputWriter, ReplacesALinkInsteadOfFollowingIt) {
  ScopedWorkDir dir(false);
  fs::create_directory("REAL");
  ScopedWorkDir::Write("REAL/A.DAT", "old");
  ASSERT_EQ(mkfifo("REAL/PIPE", 0600), 0);
  fs::create_symlink("REAL/A.DAT", "LINK.DAT");
  fs::create_symlink("REAL/PIPE", "TOPIPE.DAT");
  fs::create_symlink("REAL", "TOFOLDER.DAT");
  fs::create_symlink("GONE.DAT", "DANGLING.DAT");
  for (const char* name : {"LINK.DAT", "TOPIPE.DAT", "TOFOLDER.DAT", "DANGLING.DAT"}) {
    platform::OutFile out(name);
    out.Write("new");
    out.Close();
    EXPECT_FALSE(fs::is_symlink(name)) << name;
    EXPECT_EQ(ScopedWorkDir::Read(name), "new") << name;
  }
  EXPECT_EQ(ScopedWorkDir::Read("REAL/A.DAT"), "old");
  EXPECT_TRUE(fs::is_fifo("REAL/PIPE"));
  EXPECT_EQ(Entries("REAL"), (std::vector<std::string>{"A.DAT", "PIPE"}));
  EXPECT_FALSE(fs::exists("GONE.DAT"));
}

// A name that exists and is no regular file is never opened or removed
// (a pipe would wait for a reader; a device must never be replaced), and a
// name that cannot be created says why: both before anything is computed.
TEST(OutputWriter, RefusedTargetsNameTheFileAndTheCause) {
  ScopedWorkDir dir(false);
  ASSERT_EQ(mkfifo("PIPE.DAT", 0600), 0);
  fs::create_directory("FOLDER.DAT");
  struct Case {
    const char* name;
    const char* says;
  } cases[] = {
      {"PIPE.DAT", "PIPE.DAT: it exists and is not a regular file"},
      {"FOLDER.DAT", "FOLDER.DAT: it exists and is not a regular file"},
      {"NO_DIR/A.DAT", "NO_DIR/A.DAT: No such file or directory"},
      {"", "(no file name given)"},
  };
  for (const Case& c : cases) {
    const base::ProgramFault f = FaultOf([&] { platform::OutFile out(c.name); });
    EXPECT_EQ(f.fault, base::Fault::FileCreate) << c.name;
    EXPECT_NE(f.Message().find(c.says), std::string::npos) << f.Message();
    EXPECT_EQ(FaultOf([&] { platform::WriteWholeFile(c.name, "x"); }).fault, base::Fault::FileCreate) << c.name;
  }
  EXPECT_TRUE(fs::is_fifo("PIPE.DAT"));
  EXPECT_TRUE(fs::is_directory("FOLDER.DAT"));
  if (geteuid() != 0) {  // root writes every file
    ScopedWorkDir::Write("RO.DAT", "kept");
    fs::permissions("RO.DAT", fs::perms::owner_read);
    EXPECT_EQ(FaultOf([] { platform::WriteWholeFile("RO.DAT", "x"); }).fault, base::Fault::FileCreate);
    EXPECT_EQ(ScopedWorkDir::Read("RO.DAT"), "kept");
  }
}

// Under a file-size limit of 100 bytes, writes 1000 bytes over a file
// holding "older"; exits 0 when the outcome is right.
[[noreturn]] void WriteBeyondTheSizeLimit() {
  const rlimit limit{100, 100};
  setrlimit(RLIMIT_FSIZE, &limit);
  const base::ProgramFault f = FaultOf([] { platform::WriteWholeFile("BIG.DAT", std::string(1000, 'x')); });
  const bool ok = f.fault == base::Fault::FileWrite &&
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

// Probing and checking an input file only read: an empty file is
// reported and stays, wherever it is.
TEST(InputProbe, ReadsOnlyAndNeverRemovesAnything) {
  ScopedWorkDir dir(false);
  ScopedWorkDir::Write("FULL.DAT", "1");
  ScopedWorkDir::Write("EMPTY.DAT", "");
  fs::create_symlink("EMPTY.DAT", "LINK.DAT");
  EXPECT_EQ(platform::ProbeInputFile("FULL.DAT"), platform::InputFileState::Present);
  EXPECT_EQ(platform::ProbeInputFile("LINK.DAT"), platform::InputFileState::Empty);
  EXPECT_EQ(platform::ProbeInputFile("EMPTY.DAT"), platform::InputFileState::Empty);
  EXPECT_EQ(platform::ProbeInputFile("NONE.DAT"), platform::InputFileState::Missing);
  EXPECT_EQ(platform::ProbeInputFile("/dev/zero"), platform::InputFileState::Missing);
  EXPECT_EQ(FaultOf([] { platform::RequireInputFile("EMPTY.DAT"); }).Message(),
            "Error: Bad input: EMPTY.DAT: the file is empty; it was left as it is");
  EXPECT_EQ(Entries(dir.Path()), (std::vector<std::string>{"EMPTY.DAT", "FULL.DAT", "LINK.DAT"}));
}


// Root writing into a sticky folder (as /tmp is) where another user has
// planted a link under the output name: the link is replaced and the file
// it points to keeps its content.
TEST(OutputWriter, ReplacesALinkPlantedByAnotherUser) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root (a link owned by another user)";
  ScopedWorkDir dir(false);
  fs::create_directory("SHARED");
  fs::permissions("SHARED", fs::perms::all | fs::perms::sticky_bit);
  ScopedWorkDir::Write("profile", "victim");
  fs::create_symlink(dir.Path() / "profile", "SHARED/IB_AMPL.DAT");
  ASSERT_EQ(lchown("SHARED/IB_AMPL.DAT", 65534, 65534), 0);
  platform::WriteWholeFile("SHARED/IB_AMPL.DAT", "curve");
  EXPECT_EQ(ScopedWorkDir::Read("profile"), "victim");
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status("SHARED/IB_AMPL.DAT")));
  EXPECT_EQ(ScopedWorkDir::Read("SHARED/IB_AMPL.DAT"), "curve");
  EXPECT_EQ(Entries("SHARED"), std::vector<std::string>{"IB_AMPL.DAT"});
}

// The temporary name does not grow with the target's: a name of the
// longest length a folder takes is written like any other.
TEST(OutputWriter, WritesNamesUpTo255Bytes) {
  ScopedWorkDir dir(false);
  const std::string longest(255, 'L');
  platform::WriteWholeFile(longest, "x");
  EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{longest});
  EXPECT_EQ(FaultOf([] { platform::WriteWholeFile(std::string(256, 'L'), "x"); }).fault, base::Fault::FileCreate);
}

// The temporary files of gone processes of this user are removed; those of
// live processes, of other users and names that only look alike stay.
TEST(StaleTemporaries, OnlyThoseOfGoneProcessesOfThisUser) {
  ScopedWorkDir dir(false);
  const pid_t gone = fork();
  if (gone == 0) _exit(0);
  waitpid(gone, nullptr, 0);
  const std::string stale = ".arrtmp-" + std::to_string(gone) + "-0123abcd";
  const std::string mine = ".arrtmp-" + std::to_string(getpid()) + "-0123abcd";
  const std::string init = ".arrtmp-1-0123abcd";
  const std::vector<std::string> alike = {".arrtmp-" + std::to_string(gone) + "-0123abc",
                                          ".arrtmp-" + std::to_string(gone) + "-0123abcdef", ".arrtmp--0123abcd",
                                          ".OUT.DAT.tmp" + std::to_string(gone) + "-0"};
  for (const std::string& n : {stale, mine, init}) ScopedWorkDir::Write(n, "partial");
  for (const std::string& n : alike) ScopedWorkDir::Write(n, "partial");
  const std::string folderLike = ".arrtmp-" + std::to_string(gone) + "-0000ffff";
  fs::create_directory(folderLike);
  std::string foreign;
  if (geteuid() == 0) {
    foreign = ".arrtmp-" + std::to_string(gone) + "-feedbeef";
    ScopedWorkDir::Write(foreign, "theirs");
    ASSERT_EQ(chown(foreign.c_str(), 65534, 65534), 0);
  }
  platform::RemoveStaleTemporaries(".");
  EXPECT_FALSE(fs::exists(stale));
  for (const std::string& n : {mine, init, folderLike}) EXPECT_TRUE(fs::exists(n)) << n;
  for (const std::string& n : alike) EXPECT_TRUE(fs::exists(n)) << n;
  if (!foreign.empty()) {
    EXPECT_TRUE(fs::exists(foreign));
  }
}

// The cause of an input file that cannot be read, as the modes name it.
TEST(InputCheck, NamesTheCause) {
  ScopedWorkDir dir(false);
  ScopedWorkDir::Write("A.DAT", "1");
  ScopedWorkDir::Write("EMPTY.DAT", "");
  ASSERT_EQ(mkfifo("PIPE", 0600), 0);
  { std::ofstream big("BIG.DAT"); }
  fs::resize_file("BIG.DAT", (64u << 20) + 1);
  using P = platform::InputProblem;
  const struct {
    std::string name;
    P problem;
    const char* message;
  } cases[] = {
      {"A.DAT", P::None, ""},
      {"NONE.DAT", P::NotFound, "Error: File not found: NONE.DAT"},
      {"A.DAT/B", P::NotFound, "Error: File not found: A.DAT/B"},
      {".", P::Folder, "Error: File cannot be read: .: it is a folder"},
      {"PIPE", P::NotRegular, "Error: File cannot be read: PIPE: it is not a regular file (a device, a pipe or a socket)"},
      {"/dev/null", P::NotRegular, "Error: File cannot be read: /dev/null: it is not a regular file (a device, a pipe or a socket)"},
      {"BIG.DAT", P::TooLarge, "Error: Bad input: BIG.DAT: the file is larger than 64 MiB"},
      {"EMPTY.DAT", P::Empty, "Error: Bad input: EMPTY.DAT: the file is empty; it was left as it is"},
      {std::string(256, 'N'), P::NameTooLong, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::CheckInputFile(c.name).problem, c.problem) << c.name;
    if (c.problem == P::None) {
      platform::RequireInputFile(c.name);
    } else if (*c.message) {
      EXPECT_EQ(FaultOf([&] { platform::RequireInputFile(c.name); }).Message(), c.message);
    }
  }
  // A file of mode 000, for a user who is not root.
  ScopedWorkDir::Write("HIDDEN.DAT", "1");
  fs::permissions("HIDDEN.DAT", fs::perms::none);
  fs::permissions(dir.Path(), fs::perms::all);
  const pid_t child = fork();
  if (child == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
    _exit(platform::CheckInputFile("HIDDEN.DAT").problem == P::PermissionDenied ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(Entries(dir.Path()).size(), 5u);  // nothing removed
}

}  // namespace
