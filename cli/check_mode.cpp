// The check mode: the start-up self-checks of the model as a table.
#include <charconv>
#include <string>
#include <vector>

#include "cli/analysis_modes.h"
#include "cli/mode_options.h"
#include "emf/self_checks.h"

namespace cli {

namespace {

using platform::WriteOut;

std::string LongNumber(long double v) {
  char buf[80];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

}  // namespace

const char* const kCheckUsage = "arrmodel check";
const char* const kCheckHelp =
    "The start-up self-checks of the model: each compared quantity with its computed\n"
    "value, reference, difference and tolerance.  Status 1 when a check fails.\n";

int CheckMode(const base::ParsedArgs& a) {
  if (!a.positional.empty()) throw base::UsageError{"check takes no arguments"};
  return platform::RunHeadless([] {
    emf::ProgressLog progress;
    const std::vector<emf::SelfCheckRow> rows = emf::RunSelfChecks(32, progress, false).rows;
    std::string o = "Check       Quantity        Computed                  Reference                 Difference  "
                    "Tolerance               Result\n";
    bool all = true;
    for (const emf::SelfCheckRow& r : rows) {
      char diff[32];
      *std::to_chars(diff, diff + sizeof diff - 1, r.difference, std::chars_format::scientific, 3).ptr = '\0';
      auto col = [](std::string s, std::size_t w) { return s.size() >= w ? s + " " : s + std::string(w - s.size(), ' '); };
      o += col(r.check, 12) + col(r.quantity, 16) + col(LongNumber(r.computed), 26) + col(LongNumber(r.reference), 26) +
           col(diff, 12) + col(base::ShortestNumber(double(r.tolerance)), 24) + (r.passed ? "pass" : "FAIL") + "\n";
      all = all && r.passed;
    }
    o += all ? "All self-checks pass.\n" : "A self-check fails.\n";
    WriteOut(o);
    return all ? 0 : 1;
  });
}

}  // namespace cli
