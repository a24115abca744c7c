#include "optimise/result_file.h"

#include <charconv>
#include <vector>

#include "optimise/goals.h"
#include "optimise/number_format.h"
#include "optimise/setup_error.h"

namespace optimise {

namespace {

constexpr const char* kHeading = "arrmodel optimise result 1";

void Line(std::string& out, const std::string& text) { out += text + "\r\n"; }

std::string Values(const char* name, const std::vector<double>& v) {
  std::string s = name;
  for (double x : v) s += " " + ShortestText(x);
  return s;
}

void AddCandidate(std::string& out, const char* role, const Candidate& c) {
  Line(out, std::string("candidate ") + role);
  Line(out, "shard " + std::to_string(c.shard));
  Line(out, "evaluation " + std::to_string(c.evaluation));
  Line(out, Values("positions", c.geometry.position));
  Line(out, Values("lengths", c.geometry.length));
  Line(out, Values("diameters", c.geometry.diameterCm));
  for (const PointFigures& p : c.figures)
    Line(out, Values("point", {p.frequencyMHz, p.r, p.x, p.swr, p.gainDbi, p.fbDb, p.frDb}));
  const Score& s = c.score;
  Line(out, Values("score", {s.objective, s.miss, s.worstSwr, s.worstGainDbi, s.worstFbDb, s.worstFrDb, s.centreGainDbi}) +
                (s.analysed ? " 1" : " 0"));
  Line(out, "end");
}

struct Reader {
  std::vector<std::string_view> lines;
  size_t at = 0;

  [[noreturn]] void Fail(const std::string& what) const {
    throw SetupError("not a result of arrmodel optimise (line " + std::to_string(at + 1) + ": " + what + ")");
  }
  // The next line's words after the expected name.
  std::vector<std::string_view> Next(std::string_view name) {
    if (at >= lines.size()) Fail("the file ends early");
    std::string_view line = lines[at];
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
      size_t j = line.find(' ', i);
      if (j == std::string_view::npos) j = line.size();
      if (j > i) words.push_back(line.substr(i, j - i));
      i = j + 1;
    }
    if (words.empty() || words[0] != name) Fail("expected \"" + std::string(name) + "\"");
    ++at;
    words.erase(words.begin());
    return words;
  }
  std::vector<double> Numbers(std::string_view name, size_t count = 0) {
    std::vector<double> v;
    for (std::string_view w : Next(name)) {
      auto x = ParseNumber(w);
      if (!x) Fail("a number was expected");
      v.push_back(*x);
    }
    if (count && v.size() != count) Fail("expected " + std::to_string(count) + " numbers");
    return v;
  }
  template <typename T>
  T Integer(std::string_view name) {
    auto w = Next(name);
    T v{};
    if (w.size() != 1) Fail("expected one whole number");
    auto r = std::from_chars(w[0].data(), w[0].data() + w[0].size(), v);
    if (r.ec != std::errc() || r.ptr != w[0].data() + w[0].size()) Fail("expected one whole number");
    return v;
  }
  Candidate ReadCandidate(size_t frequencies) {
    Candidate c;
    c.shard = Integer<int>("shard");
    c.evaluation = Integer<long>("evaluation");
    c.geometry.position = Numbers("positions");
    c.geometry.length = Numbers("lengths", c.geometry.position.size());
    c.geometry.diameterCm = Numbers("diameters", c.geometry.position.size());
    if (c.geometry.position.empty()) Fail("an array without elements");
    while (at < lines.size() && lines[at].substr(0, 6) == "point ") {
      auto p = Numbers("point", 7);
      c.figures.push_back({p[0], p[1], p[2], p[3], p[4], p[5], p[6]});
    }
    if (!c.figures.empty() && c.figures.size() != frequencies) Fail("figures for another number of frequencies");
    auto s = Numbers("score", 8);
    c.score = {s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7] != 0};
    Next("end");
    return c;
  }
};

}  // namespace

std::string FormatResult(const SearchResult& r) {
  std::string out;
  Line(out, kHeading);
  Line(out, "key " + r.key);
  Line(out, "identity " + r.identity);
  auto goal = [](const std::optional<double>& g) { return g ? ShortestText(*g) : std::string("-"); };
  Line(out, "goals " + goal(r.goals.maxSwr) + " " + goal(r.goals.minFbDb) + " " + goal(r.goals.minFrDb) + " " +
                ObjectiveName(r.goals.objective));
  Line(out, "seed " + std::to_string(r.seed));
  Line(out, "campaign-evaluations " + std::to_string(r.campaignEvaluations));
  Line(out, "shard-count " + std::to_string(r.shardCount));
  std::string shards = "shards";
  for (int i : r.shards) shards += " " + std::to_string(i);
  Line(out, shards);
  Line(out, Values("frequencies", r.frequencies));
  Line(out, "evaluations-used " + std::to_string(r.evaluationsUsed));
  Line(out, "first-feasible " + std::to_string(r.firstFeasibleAt));
  Line(out, std::string("stopped ") + (r.stopped ? "1" : "0"));
  AddCandidate(out, "start", r.start);
  AddCandidate(out, "best", r.best);
  for (const Candidate& c : r.front) AddCandidate(out, "front", c);
  return out;
}

SearchResult ParseResult(std::string_view text) {
  Reader rd;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    rd.lines.push_back(line);
    start = end + 1;
  }
  if (rd.lines.empty() || rd.lines[0] != kHeading) rd.Fail("it does not start with \"" + std::string(kHeading) + "\"");
  rd.at = 1;
  SearchResult r;
  auto key = rd.Next("key");
  if (key.size() != 1) rd.Fail("expected one key");
  r.key = std::string(key[0]);
  if (rd.at >= rd.lines.size() || rd.lines[rd.at].substr(0, 9) != "identity ") rd.Fail("expected \"identity\"");
  r.identity = std::string(rd.lines[rd.at++].substr(9));
  auto goals = rd.Next("goals");
  if (goals.size() != 4) rd.Fail("expected four goals");
  auto goal = [&](std::string_view w) -> std::optional<double> {
    if (w == "-") return std::nullopt;
    auto v = ParseNumber(w);
    if (!v) rd.Fail("a goal must be a number or -");
    return v;
  };
  r.goals.maxSwr = goal(goals[0]);
  r.goals.minFbDb = goal(goals[1]);
  r.goals.minFrDb = goal(goals[2]);
  try {
    r.goals.objective = ParseObjective(goals[3]);
  } catch (const SetupError&) {
    rd.Fail("an unknown objective");
  }
  r.seed = rd.Integer<std::uint64_t>("seed");
  r.campaignEvaluations = rd.Integer<long>("campaign-evaluations");
  r.shardCount = rd.Integer<int>("shard-count");
  for (std::string_view w : rd.Next("shards")) {
    int i = -1;
    auto res = std::from_chars(w.data(), w.data() + w.size(), i);
    if (res.ec != std::errc() || res.ptr != w.data() + w.size() || i < 0 || i >= r.shardCount)
      rd.Fail("a shard out of range");
    r.shards.push_back(i);
  }
  if (r.shards.empty()) rd.Fail("no shards");
  r.frequencies = rd.Numbers("frequencies");
  r.evaluationsUsed = rd.Integer<long>("evaluations-used");
  r.firstFeasibleAt = rd.Integer<long>("first-feasible");
  r.stopped = rd.Integer<int>("stopped") != 0;
  if (rd.Next("candidate") != std::vector<std::string_view>{"start"}) rd.Fail("expected the start");
  r.start = rd.ReadCandidate(r.frequencies.size());
  if (rd.Next("candidate") != std::vector<std::string_view>{"best"}) rd.Fail("expected the best");
  r.best = rd.ReadCandidate(r.frequencies.size());
  while (rd.at < rd.lines.size() && !(rd.lines[rd.at].empty() && rd.at + 1 == rd.lines.size())) {
    if (rd.Next("candidate") != std::vector<std::string_view>{"front"}) rd.Fail("expected a member of the front");
    r.front.push_back(rd.ReadCandidate(r.frequencies.size()));
  }
  return r;
}

}  // namespace optimise
