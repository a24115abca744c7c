// The optimise-merge mode: the results of a campaign's shards, run apart
// (on the nodes of a cluster, or as parallel jobs), merged into the best of
// them all and one Pareto front, as one run of the same shards gives.
#include <optional>
#include <string>
#include <vector>

#include "base/fault.h"
#include "cli/analysis_modes.h"
#include "cli/mode_options.h"
#include "cli/optimise_files.h"
#include "cli/optimise_report.h"
#include "optimise/digest.h"
#include "cli/output_options.h"
#include "optimise/result_choice.h"
#include "optimise/result_file.h"
#include "optimise/setup_error.h"
#include "optimise/shards.h"
#include "platform/file_identity.h"
#include "platform/distinct_outputs.h"
#include "platform/files.h"
#include "platform/folder_lock.h"
#include "platform/headless.h"

namespace cli {

namespace {

bool EndsWith(const std::string& s, std::string_view end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// The result files named: a folder gives every result file in it (the
// merge's own output excepted, however it is named), a file itself.
std::vector<std::string> ResultFiles(const std::vector<std::string>& names, const std::string& own) {
  std::vector<std::string> files;
  for (const std::string& name : names) {
    if (auto inFolder = platform::FilesInFolder(name)) {
      const std::string folder = EndsWith(name, "/") ? name : name + "/";
      for (const std::string& f : *inFolder)
        if (EndsWith(f, kResultSuffix) && folder + f != own && !platform::SameFile(folder + f, own))
          files.push_back(folder + f);
      continue;
    }
    files.push_back(name);
  }
  return files;
}

// "3", "3 and 5", "3, 5 and 7".
std::string NumberList(const std::vector<int>& v) {
  std::string s;
  for (size_t i = 0; i < v.size(); ++i) s += (i == 0 ? "" : i + 1 == v.size() ? " and " : ", ") + std::to_string(v[i]);
  return s;
}

// What of the campaign the merge lacks: missing shards and shards stopped
// before the end, by number; empty when it is whole.
std::string Incomplete(const optimise::SearchResult& r) {
  const std::vector<int> missing = optimise::MissingShards(r), stopped = optimise::StoppedShards(r);
  std::string s;
  if (!missing.empty())
    s = (missing.size() == 1 ? "shard " : "shards ") + NumberList(missing) + " of " + std::to_string(r.shardCount) +
        (missing.size() == 1 ? " is" : " are") + " missing";
  if (!stopped.empty())
    s += (s.empty() ? "" : "; ") + std::string(stopped.size() == 1 ? "shard " : "shards ") + NumberList(stopped) +
         (stopped.size() == 1 ? " was" : " were") + " stopped before the end";
  return s;
}

// A result file and the array file beside it (its name without
// ".result"), read together under the folder's lock so that a writer of the
// pair cannot come between; the result checked, and the pair.
optimise::SearchResult ReadResult(const std::string& file) {
  std::string text;
  std::optional<std::string> array;
  const std::string arrayName = EndsWith(file, kResultSuffix) ? file.substr(0, file.size() - kResultSuffix.size()) : "";
  {
    platform::FolderLock lock(platform::FolderOf(file), platform::FolderLock::Shared);
    text = platform::ReadRequiredFile(file);
    if (!arrayName.empty()) array = platform::ReadFileBytes(arrayName);
  }
  optimise::SearchResult r;
  try {
    r = optimise::ParseResult(text);
  } catch (const optimise::SetupError& e) {
    base::RaiseFault(base::Fault::BadInput, file + ": " + e.what());
  }
  if (array && optimise::Sha256Hex(*array) != r.arrayDigest)
    base::RaiseFault(base::Fault::BadInput,
                         file + " is not the result of the array " + arrayName +
                             " beside it (one of the two was replaced or changed after the other was written): run it again");
  return r;
}

}  // namespace

const char* const kOptimiseMergeUsage =
    "arrmodel optimise-merge OUTDIR... --out BEST [--pareto FILE] [--gain-tolerance DB] [--allow-missing]\n"
    "                               [--format text|json|csv]";
const char* const kOptimiseMergeHelp =
    "Merges the results of the shards of an optimise campaign: every *.result file\n"
    "in each OUTDIR (or the result files named). The best of the shards' best\n"
    "arrays is written to BEST (with BEST.result) and the merged front to --pareto,\n"
    "as one run of the same shards writes them. Results of another array, goals or\n"
    "campaign, a shard given twice, a result changed after it was written or one\n"
    "that is not of the array file beside it are refused, and so is a campaign with\n"
    "shards missing or stopped before the end unless --allow-missing is given.\n\n"
    "  --out BEST          the array file of the best array\n"
    "  --pareto FILE       the merged front of gain against F/B and SWR, as CSV\n"
    "  --gain-tolerance DB the result chosen as optimise chooses it, from the merged\n"
    "                      front (default 0.05; 0: the best of the shards' bests)\n"
    "  --allow-missing     merge what there is when shards are missing or were\n"
    "                      stopped (a warning names them)\n"
    "  --format FORMAT     text (default), json or csv\n";

int OptimiseMergeMode(const base::ParsedArgs& a) {
  if (a.positional.empty()) throw base::UsageError{"missing OUTDIR"};
  auto out = a.values.find("out");
  if (out == a.values.end() || out->second.empty()) throw base::UsageError{"missing option '--out'"};
  const std::string outName = out->second;
  const std::string paretoName = a.values.count("pareto") ? a.values.at("pareto") : "";
  double toleranceDb = optimise::kDefaultGainToleranceDb;
  if (a.values.count("gain-tolerance")) {
    toleranceDb = base::NumberArgument("gain-tolerance", a.values.at("gain-tolerance"));
    if (!(toleranceDb >= 0) || !(toleranceDb <= 100)) throw base::UsageError{"--gain-tolerance must be 0 to 100 dB"};
  }
  const bool allowMissing = a.Has("allow-missing");
  const Format format = FormatArgument(a);
  if (format == Format::Html) throw base::UsageError{"invalid format 'html' for optimise-merge (text, json or csv)"};
  const std::vector<std::string> files = ResultFiles(a.positional, platform::OutputPath(ResultFileName(outName)));
  {
    std::vector<platform::NamedFile> inputs, outputs = {{"the result file of --out", ResultFileName(outName)}};
    for (const std::string& f : files) inputs.push_back({"the shard result", f});
    if (!paretoName.empty()) outputs.push_back({"--pareto", paretoName});
    RequireDistinctOutputs(inputs, outputs, a);
  }
  return Headless([&] {
    if (files.empty()) base::RaiseFault(base::Fault::BadInput, "no result files in " + a.positional[0]);
    std::vector<optimise::SearchResult> results;
    for (const std::string& f : files) results.push_back(ReadResult(f));
    optimise::SearchResult merged;
    try {
      merged = optimise::MergeResults(results, files);
    } catch (const optimise::SetupError& e) {
      base::RaiseFault(base::Fault::BadInput, e.what());
    }
    const std::string incomplete = Incomplete(merged);
    if (!incomplete.empty() && !allowMissing)
      base::RaiseFault(base::Fault::BadInput,
                           "the campaign is not whole: " + incomplete + " (run them again, or merge what there is with --allow-missing)");
    const std::optional<ArrayIdentity> id = ParseIdentity(merged.identity);
    if (!id) base::RaiseFault(base::Fault::BadInput, files[0] + ": the result names no array");
    platform::OutFile best(outName), result(ResultFileName(outName));
    std::optional<platform::OutFile> pareto;
    if (!paretoName.empty()) pareto.emplace(paretoName);
    optimise::SearchResult chosen = merged;
    chosen.best = optimise::ResultChoice(merged, toleranceDb);
    WriteBestAndResult(best, result, pareto ? &*pareto : nullptr, *id, merged, chosen.best.geometry);
    if (!incomplete.empty()) platform::WriteErr("Warning: " + incomplete + "\n");
    std::string what = std::to_string(files.size()) + " shard result" + (files.size() == 1 ? "" : "s");
    platform::WriteOut(OptimiseReport(chosen, *id, {what, outName}, format));
    return 0;
  }, format);
}

}  // namespace cli
