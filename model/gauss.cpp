// Reading the quadrature table.
#include "model/gauss.h"

#include <string>

#include "driver/array_file.h"
#include "driver/number_text.h"

namespace model {

GaussTable::GaussTable(int n, bool read)
    : pointCount(static_cast<std::int16_t>(n)),
      count(static_cast<std::int16_t>(n / 2)),
      abscissa(static_cast<std::size_t>(n / 2)),
      weight(static_cast<std::size_t>(n / 2)) {
  if (read) LoadGaussTable(*this);
}

std::string GaussFileName(int n) { return "GAUSS" + numtext::CompactNumber(n, 7) + ".DAT"; }

void LoadGaussTable(GaussTable& table) {
  arrayfile::TextFile f = arrayfile::OpenTextFile(GaussFileName(table.pointCount));
  for (int i = 0; i < table.count; ++i) {
    table.abscissa[i] = arrayfile::NextNumber(f);
    table.weight[i] = arrayfile::NextNumber(f);
  }
}

}  // namespace model
