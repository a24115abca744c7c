// Tables of an HTML page: label/value rows (the figures of a report) and
// tables of columns (the currents, the points of a sweep).
//
//   AddLabelValueTable(page, "Figures", {{"Input impedance", "42.5 - j11.1 ohm"}, ...});
//   HtmlTable t{"Base currents", {"element", "mA", "phase (deg)", "%"}};
//   t.rows.push_back({"1", "9.31", "-166.2", "42.1"});
//   AddTable(page, t);
//
// Cells are text, escaped here; columns marked numeric are right-aligned in
// tabular figures.  A wide table scrolls sideways on its own on a phone
// instead of widening the page.
#pragma once

#include <string>
#include <vector>

#include "plot/html_document.h"

namespace plot::html {

struct LabelValueRow {
  std::string label;
  std::string value;
};

struct HtmlTable {
  std::string caption;
  std::vector<std::string> header;
  std::vector<std::vector<std::string>> rows;  // rows shorter than the header are padded
  std::vector<bool> numeric;                   // per column; unset columns: numeric but the first
};

void AddLabelValueTable(HtmlPage& page, const std::string& caption, const std::vector<LabelValueRow>& rows);
void AddTable(HtmlPage& page, const HtmlTable& table);

}  // namespace plot::html
