// The lettering of the modes' PNG plots: every character of the texts they
// draw has a glyph in the stroke font (a character without one is left
// blank), and the SWR plot names both edges of the 2:1 band as the JSON
// output has them, an edge at the end of the sweep marked so.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "design/design_command_line.h"
#include "platform/headless.h"
#include "plot/glyphs.h"
#include "test_support.h"

namespace {

using testing_support::ScopedWorkDir;

int RunCommand(int (*command)(int, char**), std::vector<std::string> args, std::string* out = nullptr) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::string kept;
  platform::CaptureOutput(out ? out : &kept);
  const int status = command(static_cast<int>(args.size()), argv.data());
  platform::CaptureOutput(nullptr);
  return status;
}

// The lines of a curve file that its plot writes: the title, the parameter
// line and the two captions.
std::vector<std::string> DrawnLines(const std::string& file) {
  std::istringstream in(file);
  std::vector<std::string> lines;
  std::string line;
  for (int i = 0; i < 5 && std::getline(in, line); ++i) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (i > 0) lines.push_back(line);
  }
  return lines;
}

std::string WithoutGlyph(const std::string& text) {
  std::string missing;
  for (char c : text)
    if (c != ' ' && !plot::FindGlyph(c)) missing += c;
  return missing;
}

TEST(ModePlotText, SwrPlotNamesBothEdgesOfTheBandInLettersTheFontHas) {
  ScopedWorkDir dir;
  ASSERT_EQ(RunCommand(design::RunDesignCommand, {"arrdsign", "write", "--design", "5", "--frequency", "144.5", "--ground",
                                                  "0.005,13,10", "D5.DAT"}),
            0);
  struct Case {
    const char *from, *to, *step;
  } cases[] = {{"142", "147", "0.25"},   // the lower edge at the start of the sweep
               {"138", "147", "0.5"},    // the whole band inside the sweep
               {"139", "142", "0.25"},   // both edges at the ends
               {"143.2", "143.8", "0.1"}};  // no 2:1 band
  const std::regex band(R"re(2:1 band ([0-9.]+)( \(sweep end\))? to ([0-9.]+) MHz( \(sweep ends?\))?)re");
  const std::regex json(R"re("bandwidth_swr2_mhz": (null|\[([-0-9.e]+), ([-0-9.e]+)\]),\s*"bandwidth_swr2_open": \[([^\]]*)\])re");
  for (const Case& c : cases) {
    const std::string where = std::string(c.from) + " to " + c.to;
    std::string out;
    ASSERT_EQ(RunCommand(cli::RunAnalysisCommand,
                         {"arrmodel", "sweep", "D5.DAT", "--from", c.from, "--to", c.to, "--step", c.step, "--plots",
                          "--format", "json"},
                         &out),
              0)
        << where;
    for (const char* file : {"SWEEPSWR.DAT", "SWEEPGAN.DAT"})
      for (const std::string& line : DrawnLines(ScopedWorkDir::Read(file)))
        EXPECT_EQ(WithoutGlyph(line), "") << where << ": " << line;
    const std::string subtitle = DrawnLines(ScopedWorkDir::Read("SWEEPSWR.DAT"))[1];
    std::smatch j, b;
    ASSERT_TRUE(std::regex_search(out, j, json)) << out;
    if (j[1] == "null") {
      EXPECT_NE(subtitle.find("no 2:1 band"), std::string::npos) << where << ": " << subtitle;
      continue;
    }
    ASSERT_TRUE(std::regex_search(subtitle, b, band)) << where << ": " << subtitle;
    const double lo = std::stod(j[2]), hi = std::stod(j[3]);
    const bool lowOpen = j[4].str().find("low") != std::string::npos, highOpen = j[4].str().find("high") != std::string::npos;
    // Written to at least three figures of the band's width.
    EXPECT_NEAR(std::stod(b[1]), lo, (hi - lo) * 0.006) << where << ": " << subtitle;
    EXPECT_NEAR(std::stod(b[3]), hi, (hi - lo) * 0.006) << where << ": " << subtitle;
    EXPECT_EQ(b[2].matched || (b[4].matched && b[4] == " (sweep ends)"), lowOpen) << where << ": " << subtitle;
    EXPECT_EQ(b[4].matched, highOpen || (lowOpen && highOpen)) << where << ": " << subtitle;
  }
}

}  // namespace
