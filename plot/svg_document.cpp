#include "plot/svg_document.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace plot::svg {

namespace {

constexpr const char* kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// Length of the valid UTF-8 sequence at s[i] and its code point, or 0 when
// the bytes there are not one (bad lead, bad continuation, overlong form,
// surrogate, beyond U+10FFFF, cut short).
std::size_t DecodeUtf8(std::string_view s, std::size_t i, std::uint32_t& cp) {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
  const unsigned char c = b(0);
  std::size_t n;
  std::uint32_t min;
  if (c < 0x80) {
    cp = c;
    return 1;
  } else if ((c & 0xE0) == 0xC0) {
    n = 2, cp = c & 0x1Fu, min = 0x80;
  } else if ((c & 0xF0) == 0xE0) {
    n = 3, cp = c & 0x0Fu, min = 0x800;
  } else if ((c & 0xF8) == 0xF0) {
    n = 4, cp = c & 0x07u, min = 0x10000;
  } else {
    return 0;
  }
  if (i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    if ((b(k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b(k) & 0x3Fu);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

// Characters XML 1.0 admits.
bool XmlChar(std::uint32_t cp) {
  if (cp < 0x20) return cp == 0x09 || cp == 0x0A || cp == 0x0D;
  return cp != 0xFFFE && cp != 0xFFFF;
}

// Clean text with the escapes of `attribute` mode or of text mode.  The
// characters escaped are ASCII, so after the cleaning a byte never stands
// for one of them inside a longer UTF-8 sequence.
std::string Escape(std::string_view text, bool attribute) {
  const std::string clean = CleanUtf8(text);
  std::string out;
  out.reserve(clean.size() + 8);
  for (const char c : clean) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += attribute ? "&quot;" : "\""; break;
      case '\'': out += attribute ? "&#39;" : "'"; break;
      case '\t': out += attribute ? "&#9;" : "\t"; break;
      case '\n': out += attribute ? "&#10;" : "\n"; break;
      case '\r': out += "&#13;"; break;  // a bare CR would be read as a line end
      default: out += c;
    }
  }
  return out;
}

std::string StrokeAttributes(const Stroke& s) {
  std::string a = " stroke=\"" + EscapeAttribute(s.colour) + "\" stroke-width=\"" + Number(s.width) + "\"";
  if (!s.dash.empty()) a += " stroke-dasharray=\"" + EscapeAttribute(s.dash) + "\"";
  if (s.opacity != 1) a += " stroke-opacity=\"" + Number(s.opacity) + "\"";
  return a;
}

std::string PointList(const std::vector<Point>& points) {
  std::string d;
  for (const Point& p : points) {
    if (!d.empty()) d += ' ';
    d += Coord(p.x) + "," + Coord(p.y);
  }
  return d;
}

std::string HintElement(std::string_view hint) {
  return hint.empty() ? std::string() : "<title>" + EscapeText(hint) + "</title>";
}

}  // namespace

const std::vector<std::string>& CurveColours() {
  static const std::vector<std::string> colours = {"#0072B2", "#D55E00", "#009E73", "#CC79A7",
                                                   "#E69F00", "#56B4E9", "#000000"};
  return colours;
}

const std::string& CurveColour(std::size_t i) { return CurveColours()[i % CurveColours().size()]; }

std::string CurveDash(std::size_t i) {
  static const char* dashes[] = {"", "6 3", "2 2", "8 3 2 3"};
  return dashes[i % 4];
}

std::string EscapeText(std::string_view text) { return Escape(text, false); }
std::string EscapeAttribute(std::string_view text) { return Escape(text, true); }

std::string CleanUtf8(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    std::uint32_t cp = 0;
    const std::size_t n = DecodeUtf8(text, i, cp);
    if (n == 0 || !XmlChar(cp)) {
      out += kReplacement;
      i += n == 0 ? 1 : n;
    } else {
      out.append(text.substr(i, n));
      i += n;
    }
  }
  return out;
}

std::string Number(double v) {
  if (!std::isfinite(v) || v == 0) return "0";
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

std::string Coord(double v) {
  if (!std::isfinite(v)) return "0";
  if (v > 1e6) v = 1e6;
  if (v < -1e6) v = -1e6;
  v = std::round(v * 100) / 100;
  if (v == 0) return "0";
  char buf[32];  // plain digits, never an exponent
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  return std::string(buf, r.ptr);
}

std::string Fixed(double v, int decimals) {
  if (!std::isfinite(v)) return "-";
  if (decimals < 0) decimals = 0;
  if (decimals > 15) decimals = 15;
  char buf[400];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
  std::string s(buf, r.ptr);
  if (s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
  return s;
}

void Line(SvgDocument& doc, Point a, Point b, const Stroke& stroke) {
  doc.body += "<line x1=\"" + Coord(a.x) + "\" y1=\"" + Coord(a.y) + "\" x2=\"" + Coord(b.x) + "\" y2=\"" +
              Coord(b.y) + "\"" + StrokeAttributes(stroke) + "/>\n";
}

void Polyline(SvgDocument& doc, const std::vector<Point>& points, const Stroke& stroke) {
  if (points.size() < 2) return;
  doc.body += "<polyline points=\"" + PointList(points) + "\" fill=\"none\"" + StrokeAttributes(stroke) +
              " stroke-linejoin=\"round\" stroke-linecap=\"round\"/>\n";
}

void Polygon(SvgDocument& doc, const std::vector<Point>& points, const std::string& fill, double fillOpacity,
             const Stroke* stroke) {
  if (points.size() < 3) return;
  doc.body += "<polygon points=\"" + PointList(points) + "\" fill=\"" + EscapeAttribute(fill) + "\"";
  if (fillOpacity != 1) doc.body += " fill-opacity=\"" + Number(fillOpacity) + "\"";
  doc.body += (stroke ? StrokeAttributes(*stroke) : std::string(" stroke=\"none\"")) + "/>\n";
}

void Rect(SvgDocument& doc, double x, double y, double w, double h, const std::string& fill, double fillOpacity,
          const Stroke* stroke) {
  if (!(w > 0) || !(h > 0)) return;
  doc.body += "<rect x=\"" + Coord(x) + "\" y=\"" + Coord(y) + "\" width=\"" + Coord(w) + "\" height=\"" +
              Coord(h) + "\" fill=\"" + EscapeAttribute(fill) + "\"";
  if (fillOpacity != 1) doc.body += " fill-opacity=\"" + Number(fillOpacity) + "\"";
  doc.body += (stroke ? StrokeAttributes(*stroke) : std::string(" stroke=\"none\"")) + "/>\n";
}

void Circle(SvgDocument& doc, Point c, double r, const std::string& fill, const Stroke* stroke,
            const std::string& hint) {
  doc.body += "<circle cx=\"" + Coord(c.x) + "\" cy=\"" + Coord(c.y) + "\" r=\"" + Coord(r) + "\" fill=\"" +
              EscapeAttribute(fill) + "\"" + (stroke ? StrokeAttributes(*stroke) : std::string());
  doc.body += hint.empty() ? "/>\n" : ">" + HintElement(hint) + "</circle>\n";
}

void Arc(SvgDocument& doc, Point a, Point b, double r, bool largeArc, bool sweep, const Stroke& stroke) {
  Path(doc,
       "M" + Coord(a.x) + "," + Coord(a.y) + " A" + Coord(r) + "," + Coord(r) + " 0 " + (largeArc ? "1" : "0") +
           " " + (sweep ? "1" : "0") + " " + Coord(b.x) + "," + Coord(b.y),
       stroke);
}

void Path(SvgDocument& doc, const std::string& d, const Stroke& stroke, const std::string& fill) {
  doc.body += "<path d=\"" + EscapeAttribute(d) + "\" fill=\"" + EscapeAttribute(fill) + "\"" +
              StrokeAttributes(stroke) + "/>\n";
}

void Text(SvgDocument& doc, Point at, std::string_view text, const TextStyle& style) {
  doc.body += "<text x=\"" + Coord(at.x) + "\" y=\"" + Coord(at.y) + "\"";
  if (style.size != kFontSize) doc.body += " font-size=\"" + Number(style.size) + "\"";
  if (style.anchor == Anchor::Middle) doc.body += " text-anchor=\"middle\"";
  if (style.anchor == Anchor::End) doc.body += " text-anchor=\"end\"";
  if (style.colour != kInk) doc.body += " fill=\"" + EscapeAttribute(style.colour) + "\"";
  if (style.bold) doc.body += " font-weight=\"bold\"";
  if (style.rotateDeg != 0)
    doc.body += " transform=\"rotate(" + Number(style.rotateDeg) + " " + Coord(at.x) + " " + Coord(at.y) + ")\"";
  if (style.halo)
    doc.body += std::string(" stroke=\"") + kBackground +
                "\" stroke-width=\"3\" stroke-linejoin=\"round\" paint-order=\"stroke\"";
  doc.body += ">" + EscapeText(text) + "</text>\n";
}

void HoverPoint(SvgDocument& doc, Point c, double r, std::string_view hint) {
  doc.body += "<circle class=\"hover\" cx=\"" + Coord(c.x) + "\" cy=\"" + Coord(c.y) + "\" r=\"" + Coord(r) +
              "\" fill=\"#000\" fill-opacity=\"0\" pointer-events=\"all\">" + HintElement(hint) + "</circle>\n";
}

void BeginGroup(SvgDocument& doc, std::string_view cssClass, std::string_view hint) {
  doc.body += "<g";
  if (!cssClass.empty()) doc.body += " class=\"" + EscapeAttribute(cssClass) + "\"";
  doc.body += ">" + HintElement(hint) + "\n";
  ++doc.openGroups;
}

void EndGroup(SvgDocument& doc) {
  if (doc.openGroups <= 0) return;
  doc.body += "</g>\n";
  --doc.openGroups;
}

double TextWidth(std::string_view text, double size) {
  std::size_t chars = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++chars;  // count code points, not bytes
  return 0.56 * size * static_cast<double>(chars);
}

std::string SvgText(const SvgDocument& doc) {
  const double w = std::isfinite(doc.width) && doc.width > 0 ? doc.width : 480;
  const double h = std::isfinite(doc.height) && doc.height > 0 ? doc.height : 360;
  std::string s = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + Coord(w) + " " + Coord(h) +
                  "\" width=\"" + Coord(w) + "\" height=\"" + Coord(h) + "\"";
  if (!doc.cssClass.empty()) s += " class=\"" + EscapeAttribute(doc.cssClass) + "\"";
  s += std::string(" font-family=\"") + kFontFamily + "\" font-size=\"" + Number(kFontSize) + "\" fill=\"" + kInk +
       "\" role=\"img\">\n";
  if (!doc.title.empty()) s += "<title>" + EscapeText(doc.title) + "</title>\n";
  s += "<rect width=\"100%\" height=\"100%\" fill=\"" + std::string(kBackground) + "\"/>\n";
  s += doc.body;
  for (int i = 0; i < doc.openGroups; ++i) s += "</g>\n";
  s += "</svg>\n";
  return s;
}

std::string StandaloneSvg(const SvgDocument& doc) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + SvgText(doc);
}

}  // namespace plot::svg
