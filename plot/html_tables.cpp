#include "plot/html_tables.h"

#include <algorithm>

namespace plot::html {

void AddLabelValueTable(HtmlPage& page, const std::string& caption, const std::vector<LabelValueRow>& rows) {
  page.body += "<div class=\"table-wrap\"><table class=\"figures\">\n";
  if (!caption.empty()) page.body += "<caption>" + Escape(caption) + "</caption>\n";
  page.body += "<tbody>\n";
  for (const LabelValueRow& r : rows)
    page.body += "<tr><th scope=\"row\">" + Escape(r.label) + "</th><td class=\"num\">" + Escape(r.value) +
                 "</td></tr>\n";
  page.body += "</tbody></table></div>\n";
}

void AddTable(HtmlPage& page, const HtmlTable& table) {
  std::size_t columns = table.header.size();
  for (const auto& row : table.rows) columns = std::max(columns, row.size());
  const auto numeric = [&](std::size_t c) { return c < table.numeric.size() ? table.numeric[c] : c > 0; };
  const auto cls = [&](std::size_t c) { return numeric(c) ? std::string(" class=\"num\"") : std::string(); };
  page.body += "<div class=\"table-wrap\"><table>\n";
  if (!table.caption.empty()) page.body += "<caption>" + Escape(table.caption) + "</caption>\n";
  if (!table.header.empty()) {
    page.body += "<thead><tr>";
    for (std::size_t c = 0; c < columns; ++c)
      page.body += "<th scope=\"col\"" + cls(c) + ">" + (c < table.header.size() ? Escape(table.header[c]) : "") +
                   "</th>";
    page.body += "</tr></thead>\n";
  }
  page.body += "<tbody>\n";
  for (const auto& row : table.rows) {
    page.body += "<tr>";
    for (std::size_t c = 0; c < columns; ++c)
      page.body += "<td" + cls(c) + ">" + (c < row.size() ? Escape(row[c]) : "") + "</td>";
    page.body += "</tr>\n";
  }
  page.body += "</tbody></table></div>\n";
}

}  // namespace plot::html
