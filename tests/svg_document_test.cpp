// The SVG writer: escaping, invalid UTF-8, locale-free numbers, and a
// picture full of hostile text that an independent XML parser reads back
// as the very text given.
#include "plot/svg_document.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

#include "xml_check.h"

namespace {

using namespace plot::svg;

TEST(SvgDocument, EscapesMarkupAndReplacesWhatXmlCannotHold) {
  struct Case {
    std::string in, text, attribute;
  } cases[] = {
      {"a<b>&c", "a&lt;b&gt;&amp;c", "a&lt;b&gt;&amp;c"},
      {"say \"hi\" 'x'", "say \"hi\" 'x'", "say &quot;hi&quot; &#39;x&#39;"},
      {"line\nnext\tcol\rcr", "line\nnext\tcol&#13;cr", "line&#10;next&#9;col&#13;cr"},
      {"20°C €", "20°C €", "20°C €"},                   // valid multibyte kept
      {"x\xFFy", "x\xEF\xBF\xBDy", "x\xEF\xBF\xBDy"},    // stray byte
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD", "\xEF\xBF\xBD\xEF\xBF\xBD"},  // overlong '/'
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // surrogate
      {"end\xE2\x82", "end\xEF\xBF\xBD\xEF\xBF\xBD", "end\xEF\xBF\xBD\xEF\xBF\xBD"},  // cut short
      {std::string("nul\0bel\x07", 8), "nul\xEF\xBF\xBD" "bel\xEF\xBF\xBD", "nul\xEF\xBF\xBD" "bel\xEF\xBF\xBD"},
      {"\xEF\xBF\xBF", "\xEF\xBF\xBD", "\xEF\xBF\xBD"},  // U+FFFF is no XML character
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EscapeText(c.in), c.text) << c.in;
    EXPECT_EQ(EscapeAttribute(c.in), c.attribute) << c.in;
  }
}

TEST(SvgDocument, NumbersAreShortestAndLocaleFree) {
  // A locale with a decimal comma, where one is installed, must not matter.
  const char* old = std::setlocale(LC_ALL, nullptr);
  const std::string saved = old ? old : "C";
  const bool comma = std::setlocale(LC_ALL, "de_DE.UTF-8") || std::setlocale(LC_ALL, "fr_FR.UTF-8");
  EXPECT_EQ(Number(0.1), "0.1");
  EXPECT_EQ(Number(-2.5), "-2.5");
  EXPECT_EQ(Number(1.0 / 3), "0.3333333333333333");
  EXPECT_EQ(Number(-0.0), "0");
  EXPECT_EQ(Number(std::numeric_limits<double>::quiet_NaN()), "0");
  EXPECT_EQ(Number(std::numeric_limits<double>::infinity()), "0");
  EXPECT_EQ(Coord(123.456789), "123.46");
  EXPECT_EQ(Coord(-0.001), "0");
  EXPECT_EQ(Coord(1e300), "1000000");
  EXPECT_EQ(Fixed(17.325, 1), "17.3");
  EXPECT_EQ(Fixed(-0.004, 2), "0.00");
  EXPECT_EQ(Fixed(-1.5, 0), "-2");
  EXPECT_EQ(Fixed(std::numeric_limits<double>::infinity(), 2), "-");
  std::setlocale(LC_ALL, saved.c_str());
  if (!comma) GTEST_LOG_(INFO) << "no decimal-comma locale installed: checked in the C locale only";
}

TEST(SvgDocument, HostileTextReadsBackThroughAnXmlParser) {
  SKIP_WITHOUT_PYTHON3();
  SvgDocument doc;
  doc.title = "</title><script>alert(1)</script>";
  doc.cssClass = "a\" onload=\"x";
  const std::string hostile = "R & X <ohm> \"q\" ]]> --> \xFF";
  Text(doc, {10, 20}, hostile, {.colour = "red\" onclick=\"y"});
  Circle(doc, {5, 5}, 2, "#000", nullptr, "hint <&>");
  HoverPoint(doc, {5, 5}, 4, "point 'a' & \"b\"");
  BeginGroup(doc, "g\"", "group & co");
  BeginGroup(doc);  // left open: SvgText closes both
  Polyline(doc, {{0, 0}, {std::numeric_limits<double>::quiet_NaN(), 1e308}}, Stroke("#123", 1, "2 \"2"));
  const auto parsed = xml_check::Parse(StandaloneSvg(doc));
  ASSERT_TRUE(parsed.ok) << parsed.error;
  EXPECT_TRUE(parsed.HasText("R & X <ohm> \"q\" ]]> --> \xEF\xBF\xBD"));
  EXPECT_TRUE(parsed.HasText("</title><script>alert(1)</script>"));
  EXPECT_TRUE(parsed.HasText("hint <&>"));
  EXPECT_TRUE(parsed.HasText("point 'a' & \"b\""));
  EXPECT_EQ(parsed.tags.at("g"), 2);
  EXPECT_EQ(parsed.tags.count("script"), 0u);
}

}  // namespace
