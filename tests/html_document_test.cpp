// The HTML page: well-formed as XML from head to foot, self-contained (it
// names nothing to load), figures inline, tables padded, text escaped.
#include "plot/html_document.h"

#include <gtest/gtest.h>


#include "plot/html_tables.h"
#include "plot/svg_document.h"
#include "xml_check.h"

namespace {

using namespace plot::html;

HtmlPage SamplePage(bool script) {
  HtmlPage page;
  page.title = "Report <YAGI> & \"co\"";
  page.hoverScript = script;
  BeginSection(page, "figures");
  AddHeading(page, 1, page.title, "top");
  AddHeading(page, 9, "clamped to h6");
  AddParagraph(page, "text with <b>tags</b> & \xFF");
  AddNote(page, "model: moment");
  AddLabelValueTable(page, "Figures & more", {{"Input impedance", "42.5 - j11.1 ohm"}, {"SWR <2", "1.2"}});
  HtmlTable t{"Currents", {"element", "mA"}, {{"1", "9.3"}, {"2"}, {"3", "1.0", "extra"}}, {}};
  AddTable(page, t);
  BeginFigureRow(page);
  plot::svg::SvgDocument a, b;
  a.title = "first";
  b.title = "second";
  AddFigure(page, plot::svg::SvgText(a), "caption <1>");
  AddFigure(page, plot::svg::SvgText(b));
  EndFigureRow(page);
  BeginSection(page);  // left open, closed by the page
  return page;
}

TEST(HtmlDocument, PageIsWellFormedSelfContainedAndEscaped) {
  SKIP_WITHOUT_PYTHON3();
  for (bool script : {true, false}) {
    const std::string html = HtmlPageText(SamplePage(script));
    const auto parsed = xml_check::Parse(html);
    ASSERT_TRUE(parsed.ok) << parsed.error;
    EXPECT_EQ(parsed.tags.at("svg"), 2);
    EXPECT_EQ(parsed.tags.at("figure"), 2);
    EXPECT_EQ(parsed.tags.at("section"), 2);
    EXPECT_EQ(parsed.tags.at("h6"), 1);
    EXPECT_EQ(parsed.tags.count("script"), script ? 1u : 0u);
    EXPECT_EQ(parsed.tags.at("td"), 2 + 3 * 3);  // label/value cells, then the padded 3 x 3
    EXPECT_TRUE(parsed.HasText("Report <YAGI> & \"co\""));
    EXPECT_TRUE(parsed.HasText("text with <b>tags</b> & \xEF\xBF\xBD"));
    EXPECT_TRUE(parsed.HasText("caption <1>"));
    EXPECT_TRUE(parsed.HasText("SWR <2"));
    // Nothing to fetch: no source, link or import; the one URL is the SVG
    // namespace name.
    for (const char* bad : {"src=", "href=", "url(", "@import", "<link", "<img", "<iframe"})
      EXPECT_EQ(html.find(bad), std::string::npos) << bad;
    std::string rest = html;
    for (const std::string allowed : {"xmlns=\"http://www.w3.org/2000/svg\"", "http-equiv"})
      for (std::size_t at; (at = rest.find(allowed)) != std::string::npos;) rest.erase(at, allowed.size());
    EXPECT_EQ(rest.find("http"), std::string::npos);
    EXPECT_NE(html.find("<meta name=\"viewport\""), std::string::npos);
  }
}

}  // namespace
