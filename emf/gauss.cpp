// Reading the quadrature table.
#include "emf/gauss.h"

#include <string>

#include "base/item_reader.h"
#include "base/number_text.h"
#include "platform/files.h"

namespace emf {

// Quadrature pairs come from a text file named after the point count and pass through a one-entry
// parse cache for each thread before being copied into pool arrays. The file is read on every
// request, and its bytes decide whether the cached numbers still hold.
GaussTable::GaussTable(int n, bool read)
    : pointCount(static_cast<std::int16_t>(n)),
      count(static_cast<std::int16_t>(n / 2)),
      abscissa(static_cast<std::size_t>(n / 2)),
      weight(static_cast<std::size_t>(n / 2)) {
  if (read) LoadGaussTable(*this);
}

std::string GaussFileName(int n) { return "GAUSS" + base::CompactNumber(n, 7) + ".DAT"; }

namespace {

// The last table parsed on this thread, with the bytes it came from.
struct ParsedTable {
  int pointCount = -1;
  std::string name;
  std::string bytes;
  bool valid = false;
  GaussNodes nodes;
};

thread_local ParsedTable lastParse;

}  // namespace

const GaussNodes& ReadGaussNodes(int n) {
  ParsedTable& t = lastParse;
  // Only one table is kept, so alternating between two point counts parses every time.
  if (t.pointCount != n) {
    t = ParsedTable{};
    t.pointCount = n;
    t.name = GaussFileName(n);
  }
  std::string bytes = platform::ReadRequiredFile(t.name);
  if (t.valid && bytes == t.bytes) return t.nodes;
  // Stays false until parsing completes, so an exception midway cannot leave a half-updated entry
  // marked usable.
  t.valid = false;
  base::TextFile f{t.name, std::move(bytes), 0};
  GaussNodes nodes;
  // For n = 32 this takes 16 pairs, 32 numbers in all, node before weight.
  nodes.count = n / 2;
  for (int i = 0; i < nodes.count; ++i) {
    nodes.abscissa.push_back(base::NextNumber(f));
    nodes.weight.push_back(base::NextNumber(f));
  }
  t.nodes = std::move(nodes);
  t.bytes = std::move(f.data);
  t.valid = true;
  return t.nodes;
}

const GaussNodes& LoadGaussTable(GaussTable& table) {
  const GaussNodes& nodes = ReadGaussNodes(table.pointCount);
  // Both counts are pointCount / 2, so the indices match.
  for (int i = 0; i < table.count; ++i) {
    table.abscissa[i] = nodes.abscissa[i];
    table.weight[i] = nodes.weight[i];
  }
  return nodes;
}

}  // namespace emf
