// Entry points for the optimiser's input files: the result file that
// optimise-merge reads and the limits file of --limits (see fuzz_entries.h
// for what counts as a finding).  A SetupError is the expected refusal and
// comes back as a BadInput fault with its message.
#pragma once

#include <cmath>
#include <string>
#include <string_view>

#include "optimise/digest.h"
#include "optimise/limits_file.h"
#include "optimise/result_file.h"
#include "optimise/setup_error.h"
#include "optimise/shards.h"
#include "optimise/text_lines.h"
#include "tests/fuzz/fuzz_entries.h"

namespace fuzzentry {

// The lines of text (CR LF or LF) each ended in CR LF, as the digest covers them.
inline std::string CanonicalLines(std::string_view text) {
  std::string out;
  for (std::string_view line : optimise::TextLines(text)) out.append(line).append("\r\n");
  return out;
}

inline void CheckAccepted(const optimise::SearchResult& r) {
  auto finite = [](const std::vector<double>& v) {
    for (double x : v)
      if (!std::isfinite(x)) return false;
    return true;
  };
  long used = 0;
  for (const optimise::ShardRun& run : r.runs) used += run.used;
  if (used != r.evaluationsUsed || r.runs.size() != r.shards.size()) Fail("accepted a result whose counts do not add up");
  for (const optimise::Candidate* c : {&r.start, &r.best}) {
    if (!finite(optimise::Positions(c->geometry)) || !finite(optimise::Lengths(c->geometry)) ||
        !finite(optimise::DiametersCm(c->geometry)))
      Fail("accepted a result with an array that is not finite");
    if (c->geometry.elements.size() < 2) Fail("accepted an array of fewer than two elements");
  }
  for (const optimise::Candidate& c : r.front)
    if (optimise::Better(c.score, r.best.score)) Fail("accepted a front member above the best");
  // What is accepted is written back as read, and merges with itself only as a shard given twice.
  const std::string again = optimise::FormatResult(r);
  if (optimise::FormatResult(optimise::ParseResult(again)) != again) Fail("an accepted result does not read back");
  try {
    optimise::MergeResults({r, r});
    Fail("a shard given twice was merged");
  } catch (const optimise::SetupError&) {
  }
}

inline Outcome Refused(const optimise::SetupError& e) {
  Outcome o;
  o.kind = Outcome::Fault;
  o.fault = base::Fault::BadInput;
  o.message = e.what();
  return o;
}

// A result file as given, and with the digest it lacks appended (so that
// the checks behind the digest see the bytes too).
inline Outcome ResultFile(const std::uint8_t* data, std::size_t size) {
  const std::string text = Bytes(data, size);
  auto run = [](const std::string& bytes) {
    try {
      CheckAccepted(optimise::ParseResult(bytes));
      return Outcome{};
    } catch (const optimise::SetupError& e) {
      if (std::string_view(e.what()).substr(0, 5) != "line " && std::string_view(e.what()).substr(0, 4) != "not ")
        Fail("a refusal that names no line");
      return Refused(e);
    }
  };
  const Outcome asGiven = run(text);
  const std::string lines = CanonicalLines(text);
  (void)run(lines + "digest " + optimise::Sha256Hex(lines) + "\r\n");
  return asGiven;
}

// A limits file: refused, or limits every one of which is a finite range.
inline Outcome LimitsFile(const std::uint8_t* data, std::size_t size) {
  try {
    const optimise::Limits limits = optimise::ParseLimits(Bytes(data, size));
    auto check = [](const optimise::ElementLimits& e) {
      for (const std::optional<optimise::Range>* r : {&e.position, &e.length, &e.diameterCm})
        if (*r && !(std::isfinite((*r)->lo) && std::isfinite((*r)->hi) && (*r)->lo <= (*r)->hi))
          Fail("accepted a limit that is not a finite range");
      if ((e.length && !((e.length->lo) > 0)) || (e.diameterCm && !(e.diameterCm->lo > 0)))
        Fail("accepted a length or diameter limit not above 0");
    };
    if (limits.elements.size() > 90) Fail("limits of more than 90 elements");
    for (const optimise::ElementLimits& e : limits.elements) check(e);
    check(limits.all);
    return Outcome{};
  } catch (const optimise::SetupError& e) {
    if (std::string_view(e.what()).substr(0, 12) != "limits line ") Fail("a limits refusal that names no line");
    return Refused(e);
  }
}

}  // namespace fuzzentry
