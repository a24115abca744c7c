// Steps of an analysis session on a pseudo-terminal that several end-to-end
// tests share: up to the file-name prompt, up to the first report page, and
// the check that the terminal was put back.
#pragma once

#include <gtest/gtest.h>

#include "tests/e2e/harness.h"

namespace e2e {

constexpr int kSlowMs = 60000;  // the assembly stages pause 2.5 s each

// Title key, then the file-name prompt; the self-checks (when switched on)
// run in between.
inline ::testing::AssertionResult UpToTheFilePrompt(PtyProgram& p) {
  if (!p.WaitForTextAt(22, 36, "Any key ...")) return ::testing::AssertionFailure() << "no title\n" << p.ScreenText();
  p.Send(" ");
  if (!p.WaitForTextAt(7, 14, "YAGI FILENAME (including extension)? ", kSlowMs))
    return ::testing::AssertionFailure() << "no file-name prompt\n" << p.ScreenText();
  return ::testing::AssertionSuccess();
}

// From the file prompt with YAGI12.DAT through the echo pages and the
// assembly to the first report page.
inline ::testing::AssertionResult UpToTheReport(PtyProgram& p) {
  if (auto r = UpToTheFilePrompt(p); !r) return r;
  p.Send("YAGI12.DAT\r");
  if (!p.WaitForTextAt(10, 1, "Any key ...")) return ::testing::AssertionFailure() << "no environment\n" << p.ScreenText();
  p.Send(" ");
  if (!p.WaitForTextAt(24, 1, "Any key ...")) return ::testing::AssertionFailure() << "no geometry\n" << p.ScreenText();
  p.Send(" ");
  if (!p.WaitForText("YAGI INPUT IMPEDANCE", kSlowMs) || !p.WaitForTextAt(24, 1, "Any key ..."))
    return ::testing::AssertionFailure() << "no report\n" << p.ScreenText();
  return ::testing::AssertionSuccess();
}

inline void ExpectRestored(const PtyProgram& p) {
  EXPECT_TRUE(SameModes(p.ModesAtStart(), p.Modes())) << "terminal modes not restored";
  EXPECT_TRUE(p.CursorVisible()) << "cursor left hidden";
  EXPECT_FALSE(p.KilledBySignal());
}

}  // namespace e2e
