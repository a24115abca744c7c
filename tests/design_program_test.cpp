// The design program on the virtual platform: its answers and re-prompts,
// its screens and the array file it writes.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "design/design_program.h"
#include "analysis/array_file.h"
#include "base/fault.h"
#include "platform/fp_traps.h"
#include "test_support.h"

namespace {

using testing_support::ScopedVirtualPlatform;
using testing_support::ScopedWorkDir;

struct Session {
  bool completed = false;  // reached the end (false: the script ran out)
  std::string file;        // bytes of OUT.ANT, empty when it was not written
  int beeps = 0;
  std::vector<std::string> snapshots;
  std::vector<std::string> rows;  // the final screen, rows 1..25 at index 0..24
};

// Runs the program with a key for the title, the file name OUT.ANT, the
// given typed lines, and a key for the closing pause.  The arithmetic traps
// are on, as in the real program, so an answer that overflows a float would
// stop the test.
Session RunDesign(const std::vector<std::string>& lines, const std::string& fileName = "OUT.ANT") {
  ScopedWorkDir dir(false);
  ScopedVirtualPlatform v;
  v.vp.TypeKey(' ');
  v.vp.TypeLine(fileName);
  for (const std::string& l : lines) v.vp.TypeLine(l);
  v.vp.TypeKey('x');
  Session s;
  try {
    platform::EnableFpTraps();
    design::RunDesignSession();
    platform::DisableFpTraps();
    s.completed = v.vp.keys.empty();
  } catch (const base::ProgramFault& f) {
    platform::DisableFpTraps();
    EXPECT_EQ(f.fault, base::Fault::EndOfInput) << f.Message();
  }
  if (std::filesystem::exists("OUT.ANT")) s.file = ScopedWorkDir::Read("OUT.ANT");
  s.beeps = v.vp.beeps;
  s.snapshots = v.vp.snapshots;
  for (int r = 1; r <= 25; ++r) s.rows.push_back(v.vp.RowText(r));
  return s;
}

std::string FirstLine(const std::string& file) {
  std::size_t end = file.find("\r\n");
  return end == std::string::npos ? file : file.substr(0, end);
}

std::string Padded(std::string text) {
  text.resize(80, ' ');
  return text;
}

std::string Repeat(const std::string& item, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += (i ? "," : "") + item;
  return out;
}

// Environment, frequency and design answers with the beeps they cost and the
// first line of the file they give.
TEST(DesignProgram, AnswersAndTheirOutcomes) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    int beeps;
    const char* line1;
  };
  const Case cases[] = {
      {"free space", {"", "", "", "146", "1"}, 0, " 146 , 0 , 1 , 9999 , 12 "},
      {"zero dielectric constant is not free space", {"0", "0", "10", "", "", "", "146", "1"}, 1,
       " 146 , 0 , 1 , 9999 , 12 "},
      {"upper limits accepted", {"1000000000", "100", "5", "146", "1"}, 0, " 146 , 1E+9 , 100 , 5 , 12 "},
      {"zero height over ground", {".005", "13", "0", ".005", "13", "5", "146", "1"}, 1,
       " 146 , .005 , 13 , 5 , 12 "},
      {"negative conductivity, too much permittivity, negative height",
       {"-1", "13", "5", ".005", "101", "5", ".005", "13", "-5", "", "", "", "146", "1"}, 3,
       " 146 , 0 , 1 , 9999 , 12 "},
      {"conductivity above 1E9", {"2E9", "13", "5", "", "", "", "146", "1"}, 1, " 146 , 0 , 1 , 9999 , 12 "},
      {"answers beyond the 32-bit range", {"1E40", "13", "5", "0", "13", "1E40", "0", "1E40", "5", "", "", "", "146", "1"}, 3,
       " 146 , 0 , 1 , 9999 , 12 "},
      {"quoted and comma answers", {" .005 , 7", "13abc", " 5", "146", "1"}, 0, " 146 , .005 , 13 , 5 , 12 "},
      {"frequencies out of range", {"", "", "", "0.5", "10000", "1E40", "", "146", "1"}, 4, " 146 , 0 , 1 , 9999 , 12 "},
      {"lowest frequency", {"", "", "", "1", "1"}, 0, " 1 , 0 , 1 , 9999 , 12 "},
      {"highest frequency", {"", "", "", "9999", "1"}, 0, " 9999 , 0 , 1 , 9999 , 12 "},
      {"design numbers out of range", {"", "", "", "146", "0", "12", "", "11.5", "40000", "-40000", "1E40", "1"}, 7,
       " 146 , 0 , 1 , 9999 , 12 "},
      {"2.5 rounds to 2", {"", "", "", "146", "2.5"}, 0, " 146 , 0 , 1 , 9999 , 13 "},
      {"3.5 rounds to 4", {"", "", "", "146", "3.5"}, 0, " 146 , 0 , 1 , 9999 , 15 "},
      {"11.4 rounds to 11", {"", "", "", "146", "11.4"}, 0, " 146 , 0 , 1 , 9999 , 22 "},
      {"height limit over ground", {".005", "13", "20", "146", "1"}, 1, " 146 , .005 , 13 , 10.26712 , 12 "},
      {"height limit needs both free-space values", {"0", "2", "500", "146", "1"}, 1, " 146 , 0 , 2 , 10.26712 , 12 "},
      {"free space is never limited", {"0", "1", "500", "146", "1"}, 0, " 146 , 0 , 1 , 500 , 12 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Session s = RunDesign(c.lines);
    EXPECT_TRUE(s.completed);
    EXPECT_EQ(s.beeps, c.beeps);
    EXPECT_EQ(FirstLine(s.file), c.line1);
  }
}

TEST(DesignProgram, FileBytesForDesign1) {
  struct Case {
    const char* frequency;
    std::string bytes;
  };
  const Case cases[] = {
      {"146",
       " 146 , 0 , 1 , 9999 , 12 \r\n"
       " 0, .3101918, .444, .6842465, 1.015726, 1.426274, 1.902206, 2.435918, 3.018288, 3.641712, 4.30163, 4.991959\r\n"
       " 1.02789, .9837945, .9473014, .9244932, .9032055, .7557123, .8834383, .8758357, .8712739, .8651918, .8591096, "
       ".854548\r\n" +
           Repeat(" .724161", 12) + "\r\n"},
      {"222",
       " 222 , 0 , 1 , 9999 , 12 \r\n"
       " 0, .204, .292, .45, .668, .938, 1.251, 1.602, 1.985, 2.395, 2.829, 3.283\r\n"
       " .676, .647, .623, .608, .594, .497, .581, .576, .573, .569, .565, .562\r\n" +
           Repeat(" .47625", 12) + "\r\n"},
      {"9999",
       " 9999 , 0 , 1 , 9999 , 12 \r\n"
       " 0, 4.529253E-3, 6.483049E-3, 9.990999E-3, 1.483108E-2, 2.082568E-2, 2.777498E-2, 3.556796E-2, "
       "4.407141E-2, 5.317432E-2, 6.281009E-2, 7.288989E-2\r\n"
       " .0150087, 1.436484E-2, 1.383198E-2, 1.349895E-2, 1.318812E-2, .0110345, 1.289949E-2, 1.278848E-2, "
       "1.272187E-2, 1.263306E-2, 1.254425E-2, 1.247765E-2\r\n" +
           Repeat(" 1.057381E-2", 12) + "\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frequency);
    Session s = RunDesign({"", "", "", c.frequency, "1"});
    EXPECT_TRUE(s.completed);
    EXPECT_EQ(s.file, c.bytes);
  }
}

TEST(DesignProgram, TitleFileNameEnvironmentAndFrequencyScreens) {
  Session s = RunDesign({"", "", "", ".5", "146", "1"});
  ASSERT_GE(s.snapshots.size(), 7u);
  auto row = [&](std::size_t snap, int r) { return s.snapshots[snap].substr((r - 1) * 81, 80); };
  EXPECT_EQ(row(0, 10), Padded("                    DIMENSIONS FOR VARIOUS YAGI-UDA ARRAYS"));
  EXPECT_EQ(row(0, 15), Padded(std::string(33, ' ') + "Any key ..."));
  EXPECT_EQ(row(1, 5), Padded("Output File for ARRMODEL.EXE (including extension)? "));
  EXPECT_EQ(row(1, 10), Padded(""));  // the title is gone
  // The third environment prompt, with the first two answered.
  EXPECT_EQ(row(4, 5), Padded("NOTE: For Free Space, just press RETURN at each prompt."));
  EXPECT_EQ(row(4, 7), Padded("OPERATING ENVIRONMENT:"));
  EXPECT_EQ(row(4, 8), Padded("----------------------"));
  EXPECT_EQ(row(4, 10), Padded("     Ground Conductivity (mhos/m)? "));
  EXPECT_EQ(row(4, 12), Padded("     Ground Dielectric Constant ? "));
  EXPECT_EQ(row(4, 14), Padded("     Height Above Ground (m)? "));
  // A rejected frequency: the screen is cleared and the prompt comes back alone.
  EXPECT_EQ(row(5, 3), Padded("Operating Frequency (Mhz)? "));
  EXPECT_EQ(row(6, 3), Padded("Operating Frequency (Mhz)? "));
  EXPECT_EQ(row(6, 14), Padded(""));
  EXPECT_EQ(s.beeps, 1);
}

TEST(DesignProgram, DesignTableAndItsRedraw) {
  Session s = RunDesign({".005", "13", "20", "146", "12", "1"});
  ASSERT_GE(s.snapshots.size(), 8u);
  const std::string& first = s.snapshots[6];   // the first selection prompt
  const std::string& redraw = s.snapshots[7];  // after the rejected 12
  auto row = [](const std::string& snap, int r) { return snap.substr((r - 1) * 81, 80); };
  EXPECT_EQ(row(first, 3), Padded("Operating Frequency (Mhz)? 146"));
  EXPECT_EQ(row(first, 4), Padded("Antenna height too high.  It has been set to 5 wavelengths."));
  const std::vector<std::string> table = {
      "                  ---- Approx. Length ----",
      "  Design No.      Wavelengths       Meters      No. Elements    Gain (dBi)",
      "  ----------      -----------       ------      ------------    ----------",
      "      1               2.4           4.9282           12            13.6",
      "      2               2.8           5.7496           13            14.1",
      "      3               3.1           6.3656           14            14.5",
      "      4               3.5           7.187            15            14.7",
      "      5               3.9           8.0084           16            15.0",
      "      6               4.3           8.8297           17            15.3",
      "      7               4.6           9.4458           18            15.6",
      "      8               5.0           10.267           19            15.8",
      "      9               5.4           11.088           20            16.0",
      "     10               5.8           11.91            21            16.2",
      "     11               6.2           12.731           22            16.4",
  };
  for (int i = 0; i < 14; ++i) {
    SCOPED_TRACE(i + 5);
    EXPECT_EQ(row(first, 5 + i), Padded(table[i]));
    EXPECT_EQ(row(redraw, 5 + i), Padded(table[i]));
  }
  EXPECT_EQ(row(first, 21), Padded("Your Selection (enter design #)? "));
  EXPECT_EQ(row(redraw, 3), Padded("Operating Frequency =  146  Mhz"));
  EXPECT_EQ(row(redraw, 4), Padded(""));
  EXPECT_EQ(row(redraw, 21), Padded("Your Selection (enter design #)? "));
  EXPECT_EQ(s.beeps, 2);  // the height limit and the rejected design number
}

TEST(DesignProgram, TableAtHighestFrequencyKeepsTheRightColumns) {
  Session s = RunDesign({"", "", "", "9999", "1"});
  const std::string& table = s.snapshots[6];
  // " 7.1959E-2" reaches into column 44 and is overwritten by the element count.
  EXPECT_EQ(table.substr(7 * 81, 80), Padded("      1               2.4           7.1959E          12            13.6"));
}

TEST(DesignProgram, ListingOfDesign1) {
  Session s = RunDesign({"", "", "", "146", "1"});
  const std::vector<std::string> listing = {
      "      Elem. No.       Length (m)      Distance (m)       Diameter (cm)",
      "      ---------       ----------      ------------       -------------",
      "        1 (REF)           1.028            0.000              0.724",
      "        2 (DE)            0.984            0.310              0.724",
      "        3 (D1)            0.947            0.444              0.724",
      "        4 (D2)            0.924            0.684              0.724",
      "        5 (D3)            0.903            1.016              0.724",
      "        6 (D4)            0.756            1.426              0.724",
      "        7 (D5)            0.883            1.902              0.724",
      "        8 (D6)            0.876            2.436              0.724",
      "        9 (D7)            0.871            3.018              0.724",
      "       10 (D8)            0.865            3.642              0.724",
      "       11 (D9)            0.859            4.302              0.724",
      "       12 (D10)           0.855            4.992              0.724",
  };
  for (int i = 0; i < 14; ++i) EXPECT_EQ(s.rows[i], Padded(listing[i])) << "row " << i + 1;
  for (int r = 15; r <= 22; ++r) EXPECT_EQ(s.rows[r - 1], Padded("")) << "row " << r;
  EXPECT_EQ(s.rows[22], Padded(std::string(68, ' ') + "Any key ..."));
}

TEST(DesignProgram, ListingOfDesign11HasNoDashedLine) {
  Session s = RunDesign({"", "", "", "146", "11"});
  EXPECT_EQ(s.rows[0], Padded("      Elem. No.       Length (m)      Distance (m)       Diameter (cm)"));
  EXPECT_EQ(s.rows[1], Padded("        1 (REF)           1.028            0.000              0.724"));
  EXPECT_EQ(s.rows[2], Padded("        2 (DE)            0.984            0.310              0.724"));
  EXPECT_EQ(s.rows[12], Padded("       12 (D10)           0.855            4.992              0.724"));
  EXPECT_EQ(s.rows[13], Padded("       13 (D11)           0.848            5.710              0.724"));
  EXPECT_EQ(s.rows[21], Padded("       21 (D19)           0.833           12.072              0.724"));
  EXPECT_EQ(s.rows[22], Padded("       22 (D20)           0.832           12.899              0.724 Any key ..."));
  EXPECT_EQ(s.rows[23], Padded(""));
  EXPECT_EQ(s.rows[24], Padded(""));
}

TEST(DesignProgram, ScreenIsBrightWhiteOnBlue) {
  ScopedWorkDir dir(false);
  ScopedVirtualPlatform v;
  v.vp.TypeKey(' ');
  for (const char* l : {"OUT.ANT", "", "", "", "146", "1"}) v.vp.TypeLine(l);
  v.vp.TypeKey(' ');
  design::RunDesignSession();
  for (const auto& row : v.vp.Cells())
    for (const platform::Cell& c : row) {
      ASSERT_EQ(c.fg, 15);
      ASSERT_EQ(c.bg, 1);
    }
}

TEST(DesignProgram, FileNameAnswers) {
  struct Case {
    const char* typed;
    const char* file;
  };
  const Case cases[] = {{"A,B", "A"}, {"   \"X,Y.ANT\"", "X,Y.ANT"}, {"  OUT.ANT", "OUT.ANT"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    ScopedWorkDir dir(false);
    ScopedVirtualPlatform v;
    v.vp.TypeKey(' ');
    for (const char* l : {c.typed, "", "", "", "146", "1"}) v.vp.TypeLine(l);
    v.vp.TypeKey(' ');
    design::RunDesignSession();
    EXPECT_EQ(FirstLine(ScopedWorkDir::Read(c.file)), " 146 , 0 , 1 , 9999 , 12 ");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
  }
}

TEST(DesignProgram, FileThatCannotBeCreatedEndsTheProgramAfterTheDesignNumber) {
  for (const char* name : {"", "NO_SUCH_DIR/OUT.ANT"}) {
    SCOPED_TRACE(name);
    ScopedWorkDir dir(false);
    ScopedVirtualPlatform v;
    v.vp.TypeKey(' ');
    for (const char* l : {name, "", "", "", "146", "1"}) v.vp.TypeLine(l);
    v.vp.TypeKey(' ');
    try {
      design::RunDesignSession();
      ADD_FAILURE() << "no fault";
    } catch (const base::ProgramFault& f) {
      EXPECT_EQ(f.fault, base::Fault::FileCreate);
    }
    EXPECT_EQ(v.vp.keys.size(), 1u);  // every answer was taken; the closing key was not
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 0);
  }
}

// The analysis program's reader takes the file as it is written, over
// ground (the height within its limits) and for the longest design.
TEST(DesignProgram, WrittenFileIsReadByTheArrayReader) {
  ScopedWorkDir dir(false);
  ScopedVirtualPlatform v;
  v.vp.TypeKey(' ');
  for (const char* l : {"OUT.ANT", ".005", "13", "8", "146", "11"}) v.vp.TypeLine(l);
  v.vp.TypeKey(' ');
  design::RunDesignSession();

  base::ArraySpec spec;
  ASSERT_EQ(analysis::ReadArrayFile("OUT.ANT", spec), analysis::ReadOutcome::Ok);
  design::Design d = design::BuildDesignInMetres(11, design::ScaleForFrequency(146));
  EXPECT_EQ(spec.frequencyMHz, 146);
  EXPECT_EQ(spec.conductivity, 0.005);
  EXPECT_EQ(spec.dielectricConstant, 13);
  EXPECT_EQ(spec.height, 8);
  ASSERT_EQ(spec.elementCount, 22);
  for (int k = 0; k < 22; ++k) {
    SCOPED_TRACE(k + 1);
    EXPECT_NEAR(spec.position[k], d.position[k], 5e-7 * d.position[k]);
    EXPECT_NEAR(spec.length[k], d.length[k], 5e-7 * d.length[k]);
    EXPECT_NEAR(spec.diameterCm[k], d.diameterCm, 5e-7 * d.diameterCm);
  }
}

// The file is complete on disk while the last "Any key ..." waits: a run
// cut off there (here: the script ends) leaves the whole design.
TEST(DesignProgram, FileIsCompleteBeforeTheLastKey) {
  const Session whole = RunDesign({"", "", "", "146", "1"});
  ScopedWorkDir dir(false);
  ScopedVirtualPlatform v;
  v.vp.TypeKey(' ');
  for (const char* l : {"OUT.ANT", "", "", "", "146", "1"}) v.vp.TypeLine(l);
  EXPECT_THROW(design::RunDesignSession(), base::ProgramFault);
  EXPECT_EQ(v.vp.RowText(23).substr(68, 11), "Any key ...");
  EXPECT_EQ(ScopedWorkDir::Read("OUT.ANT"), whole.file);
}

// The analysis program's own data files are refused as output names, with
// the reason, and the name is asked for again.
TEST(DesignProgram, DataFileNamesOfTheAnalysisProgramAreAskedAgain) {
  EXPECT_EQ(design::AnalysisDataFile("OUT.ANT"), nullptr);
  EXPECT_EQ(design::AnalysisDataFile("GAUSS32.DAT.BAK"), nullptr);
  for (const char* name : {"GAUSS32.DAT", "hdwre.cfg", "work/CHECKMOD.TXT", "Pol_Plot.Cfg"}) {
    SCOPED_TRACE(name);
    ScopedWorkDir dir(false);
    ScopedVirtualPlatform v;
    ScopedWorkDir::Write("GAUSS32.DAT", "table");
    v.vp.TypeKey(' ');
    for (const char* l : {name, "OUT.ANT", "", "", "", "146", "1"}) v.vp.TypeLine(l);
    v.vp.TypeKey(' ');
    design::RunDesignSession();
    ASSERT_GE(v.vp.snapshots.size(), 3u);
    const std::string& again = v.vp.snapshots[2];  // the second file-name prompt
    EXPECT_NE(again.find("is a data file of ARRMODEL.EXE: choose another name."), std::string::npos) << again;
    EXPECT_EQ(v.vp.beeps, 1);
    EXPECT_EQ(ScopedWorkDir::Read("GAUSS32.DAT"), "table");
    EXPECT_EQ(FirstLine(ScopedWorkDir::Read("OUT.ANT")), " 146 , 0 , 1 , 9999 , 12 ");
  }
}

// An output name that exists but is no regular file is neither opened nor
// removed: a fault naming it, before the listing.
TEST(DesignProgram, OutputNameThatIsNoRegularFileIsRefused) {
  ScopedWorkDir dir(false);
  ASSERT_EQ(mkfifo("PIPE.ANT", 0600), 0);
  std::filesystem::create_directory("FOLDER.ANT");
  for (const char* name : {"PIPE.ANT", "FOLDER.ANT"}) {
    SCOPED_TRACE(name);
    ScopedVirtualPlatform v;
    v.vp.TypeKey(' ');
    for (const char* l : {name, "", "", "", "146", "1"}) v.vp.TypeLine(l);
    v.vp.TypeKey(' ');
    try {
      design::RunDesignSession();
      ADD_FAILURE() << "no fault";
    } catch (const base::ProgramFault& f) {
      EXPECT_EQ(f.fault, base::Fault::FileCreate);
      EXPECT_NE(f.Message().find(std::string(name) + ": it exists and is not a regular file"), std::string::npos)
          << f.Message();
    }
  }
  EXPECT_TRUE(std::filesystem::is_fifo("PIPE.ANT"));
  EXPECT_TRUE(std::filesystem::is_directory("FOLDER.ANT"));
}

}  // namespace
