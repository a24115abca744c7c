// A small SVG writer for the vector plots of the reports.
//
// An SvgDocument collects drawing elements in user units (the viewBox is
// 0 0 width height); SvgText closes it into one <svg> element that is always
// well-formed XML and can be embedded inline in an HTML page or, through
// StandaloneSvg, saved as an .svg file.  Every text and attribute value goes
// through the escapers, so no caller string can break the markup; invalid
// UTF-8 and characters XML forbids become U+FFFD.  Numbers are written in
// the locale-free shortest form (coordinates rounded to 0.01 unit first).
//
// The look is fixed here for every plot: one font family, thin lines on a
// light background, and the Okabe-Ito colours, which stay distinct under
// the common forms of colour blindness.
//
// The writer only builds strings: it never divides by a value it has not
// checked, so it runs under the floating-point traps of the programs.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace plot::svg {

// The look shared by all plots.
inline constexpr const char* kFontFamily = "DejaVu Sans, Verdana, Arial, Helvetica, sans-serif";
inline constexpr const char* kBackground = "#fcfcfa";
inline constexpr const char* kInk = "#1a1a1a";        // frame, labels
inline constexpr const char* kGrid = "#c8c8c8";       // grid lines and rings
inline constexpr const char* kGridMinor = "#e4e4e4";  // minor grid
inline constexpr const char* kMuted = "#5a5a5a";      // secondary text
inline constexpr double kFontSize = 13;               // tick labels, legends
inline constexpr double kSmallFontSize = 11;          // notes on the drawing
inline constexpr double kTitleFontSize = 15;
inline constexpr double kLineWidth = 1;               // grid and frame
inline constexpr double kCurveWidth = 1.8;            // data curves

// The Okabe-Ito colours in the order the curves take them (yellow, too
// light on a white background, is left out): blue, vermilion, bluish
// green, reddish purple, orange, sky blue, black.
const std::vector<std::string>& CurveColours();
// Colour of curve i (repeats after the last).
const std::string& CurveColour(std::size_t i);
// The dash pattern that goes with curve i ("" solid for the first), so two
// curves stay apart in a grey-scale print too.
std::string CurveDash(std::size_t i);

// Text content with &, < and > escaped; invalid UTF-8 and characters not
// allowed in XML 1.0 (controls other than tab, line feed and carriage
// return, the surrogates, U+FFFE and U+FFFF) become U+FFFD.
std::string EscapeText(std::string_view text);
// An attribute value for double quotes: EscapeText plus " and ', and tab,
// line feed and carriage return as character references (kept as written).
std::string EscapeAttribute(std::string_view text);
// Bytes made valid UTF-8 and XML characters (U+FFFD for the rest), not
// escaped.
std::string CleanUtf8(std::string_view text);

// The shortest text that reads back as v ("0" for -0 and for a value that
// is not finite), always with '.', whatever the locale.
std::string Number(double v);
// A coordinate: v rounded to 0.01 and limited to +-1e6, in Number's form.
std::string Coord(double v);
// v with the given number of decimals (0 to 15), '.' whatever the locale;
// "-0.0" is written "0.0"; "-" for a value that is not finite.
std::string Fixed(double v, int decimals);

enum class Anchor { Start, Middle, End };

struct Stroke {
  std::string colour;
  double width;
  std::string dash;  // stroke-dasharray, "" solid
  double opacity;
  Stroke(std::string colour_ = kInk, double width_ = kLineWidth, std::string dash_ = "", double opacity_ = 1)
      : colour(std::move(colour_)), width(width_), dash(std::move(dash_)), opacity(opacity_) {}
};

struct TextStyle {
  double size = kFontSize;
  Anchor anchor = Anchor::Start;
  std::string colour = kInk;
  bool bold = false;
  double rotateDeg = 0;   // about the anchor point, clockwise
  bool halo = false;      // a background-coloured outline under the glyphs
};

struct Point {
  double x = 0, y = 0;
};

// The picture under construction: its size in user units and the markup of
// its elements so far.
struct SvgDocument {
  double width = 480;
  double height = 360;
  std::string title;        // <title> of the whole picture (accessible name)
  std::string cssClass;     // class attribute of the <svg> element
  std::string body;         // the elements, already escaped
  int openGroups = 0;       // groups begun and not ended yet
};

// Drawing elements.  `hint`, where given, becomes a <title> child: the
// read-out a browser shows when the pointer rests on the element.
void Line(SvgDocument& doc, Point a, Point b, const Stroke& stroke);
void Polyline(SvgDocument& doc, const std::vector<Point>& points, const Stroke& stroke);
void Polygon(SvgDocument& doc, const std::vector<Point>& points, const std::string& fill,
             double fillOpacity, const Stroke* stroke = nullptr);
void Rect(SvgDocument& doc, double x, double y, double w, double h, const std::string& fill,
          double fillOpacity = 1, const Stroke* stroke = nullptr);
void Circle(SvgDocument& doc, Point c, double r, const std::string& fill, const Stroke* stroke = nullptr,
            const std::string& hint = "");
// An arc path from a to b of radius r (SVG arc flags).
void Arc(SvgDocument& doc, Point a, Point b, double r, bool largeArc, bool sweep, const Stroke& stroke);
// Raw path data built with Coord (the caller's own numbers only).
void Path(SvgDocument& doc, const std::string& d, const Stroke& stroke, const std::string& fill = "none");
void Text(SvgDocument& doc, Point at, std::string_view text, const TextStyle& style = {});
// An invisible disc of radius r that shows `hint` on hover (and to the
// page's read-out script): the read-out of a data point.
void HoverPoint(SvgDocument& doc, Point c, double r, std::string_view hint);
// Groups, for a class or a hover read-out of a whole curve.
void BeginGroup(SvgDocument& doc, std::string_view cssClass = "", std::string_view hint = "");
void EndGroup(SvgDocument& doc);

// The width of `text` at font size `size`, estimated for the font family
// (about 0.56 em per character): for placing labels apart.
double TextWidth(std::string_view text, double size);

// The picture as one <svg> element (groups left open are closed): a
// background rectangle, the font family on the root, width and height as
// the viewBox, so it scales down with max-width in a page.
std::string SvgText(const SvgDocument& doc);
// An .svg file: the XML declaration and SvgText.
std::string StandaloneSvg(const SvgDocument& doc);

}  // namespace plot::svg
