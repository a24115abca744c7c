// The design generator on a pseudo-terminal: a whole session writes an
// array file that the analysis program's reader accepts.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "analysis/array_file.h"
#include "platform/platform.h"
#include "platform/virtual.h"
#include "tests/e2e/harness.h"

namespace {

// Answers the prompts up to the design number: file name, free space (Enter
// three times), 146 MHz.
void AnswerUpToTheTable(e2e::PtyProgram& p, const std::string& fileName) {
  // Each answer is sent only once its prompt stands at the expected row and column, so a moved or
  // missing prompt fails here and not later in the session.
  ASSERT_TRUE(p.WaitForTextAt(10, 21, "DIMENSIONS FOR VARIOUS YAGI-UDA ARRAYS"));
  ASSERT_TRUE(p.WaitForTextAt(15, 34, "Any key ..."));
  p.Send(" ");
  ASSERT_TRUE(p.WaitForTextAt(5, 1, "Output File for ARRMODEL.EXE (including extension)?"));
  p.Send(fileName + "\r");
  ASSERT_TRUE(p.WaitForTextAt(10, 1, "     Ground Conductivity (mhos/m)?"));
  // A bare Enter takes the default; the three defaults reach the file as 0, 1 and 9999.
  p.Send("\r");
  ASSERT_TRUE(p.WaitForTextAt(12, 1, "     Ground Dielectric Constant ?"));
  p.Send("\r");
  ASSERT_TRUE(p.WaitForTextAt(14, 1, "     Height Above Ground (m)?"));
  p.Send("\r");
  ASSERT_TRUE(p.WaitForTextAt(3, 1, "Operating Frequency (Mhz)?"));
  p.Send("146\r");
  ASSERT_TRUE(p.WaitForTextAt(21, 1, "Your Selection (enter design #)?"));
}

TEST(ArrdsignE2E, WritesAnArrayFileThatTheReaderAccepts) {
  e2e::WorkDir dir(false);
  e2e::PtyProgram p(ARRDSIGN_BIN, dir.Path());
  AnswerUpToTheTable(p, "YAGI12.ANT");
  // The first design's row: 2.4 wavelengths is 4.9282 m at 146 MHz, with 12 elements.
  EXPECT_EQ(p.TextAt(8, 1, 71), "      1               2.4           4.9282           12            13.6");
  EXPECT_EQ(p.CellAt(8, 7).fg, 15);
  EXPECT_EQ(p.CellAt(8, 7).bg, 1);
  p.Send("1\r");
  // This pause comes below the element table, so waiting for it ensures the rows read next are
  // complete. Element n stands on row n + 2, in metres to three decimals, with the diameter in
  // centimetres.
  ASSERT_TRUE(p.WaitForTextAt(23, 69, "Any key ..."));
  EXPECT_EQ(p.TextAt(3, 1, 67), "        1 (REF)           1.028            0.000              0.724");
  EXPECT_EQ(p.TextAt(14, 1, 67), "       12 (D10)           0.855            4.992              0.724");
  p.Send("x");
  EXPECT_EQ(p.WaitExit(), 0);
  EXPECT_TRUE(e2e::SameModes(p.ModesAtStart(), p.Modes()));

  std::string bytes = dir.Read("YAGI12.ANT");
  // The header holds frequency, conductivity, dielectric constant, height and element count, 27
  // characters with the CR LF.
  EXPECT_EQ(bytes.substr(0, 27), " 146 , 0 , 1 , 9999 , 12 \r\n");
  EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");

  // The analysis program's reader, in this process on the virtual platform.
  platform::VirtualPlatform vp;
  // The reader runs against the current platform and a bare file name, so both the platform and
  // the working directory are switched for the call. Both are put back before the ASSERT below,
  // which could otherwise leave the test with a pointer to a destroyed vp.
  platform::SetCurrent(&vp);
  auto old = std::filesystem::current_path();
  std::filesystem::current_path(dir.Path());
  base::ArraySpec spec;
  analysis::ReadOutcome outcome = analysis::ReadArrayFile("YAGI12.ANT", spec);
  std::filesystem::current_path(old);
  platform::SetCurrent(nullptr);
  ASSERT_EQ(outcome, analysis::ReadOutcome::Ok);
  EXPECT_EQ(spec.frequencyMHz, 146);
  EXPECT_EQ(spec.conductivity, 0);
  EXPECT_EQ(spec.dielectricConstant, 1);
  EXPECT_EQ(spec.height, 9999);
  ASSERT_EQ(spec.elementCount, 12);
  // The file carries seven-digit decimals, so the doubles read back match these literals and not
  // the longer expansion of the floats.
  EXPECT_DOUBLE_EQ(spec.position[1], 0.3101918);
  EXPECT_DOUBLE_EQ(spec.position[11], 4.991959);
  EXPECT_DOUBLE_EQ(spec.length[0], 1.02789);
  EXPECT_DOUBLE_EQ(spec.length[11], 0.854548);
  EXPECT_DOUBLE_EQ(spec.diameterCm[11], 0.724161);
  EXPECT_EQ(vp.beeps, 0);
}

// The name is taken at the prompt without complaint; the error appears only after a design is
// chosen.
TEST(ArrdsignE2E, FileThatCannotBeCreatedIsReportedAndWritesNothing) {
  e2e::WorkDir dir(false);
  e2e::PtyProgram p(ARRDSIGN_BIN, dir.Path());
  AnswerUpToTheTable(p, "NO_SUCH_DIR/YAGI12.ANT");
  p.Send("1\r");
  ASSERT_TRUE(p.WaitForText("Error: File cannot be created"));
  EXPECT_NE(p.WaitExit(), 0);
  // A nonzero status alone would not tell an orderly exit from a crash.
  EXPECT_FALSE(p.KilledBySignal());
  EXPECT_TRUE(e2e::SameModes(p.ModesAtStart(), p.Modes()));
  // The missing directory must not be created either.
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

}  // namespace
