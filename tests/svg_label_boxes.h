// The boxes of the texts of an SVG picture, read back from its markup and
// estimated independently of the writer's own placement: 0.6 em a
// character across, 0.72 em above the baseline and 0.22 em below, turned
// with the text where it is rotated by a quarter turn.
#pragma once

#include <cmath>
#include <regex>
#include <string>
#include <vector>

namespace svg_label_boxes {

struct Box {
  double left, top, right, bottom;
  std::string text;
};

inline std::string Unescaped(std::string s) {
  for (const auto& [from, to] : {std::pair<std::string, std::string>{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""},
                                 {"&apos;", "'"}, {"&amp;", "&"}})
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
      s.replace(at, from.size(), to);
  return s;
}

inline std::size_t CodePoints(const std::string& s) {
  std::size_t n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

inline bool Overlap(const Box& a, const Box& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Every <text> of the picture (the default size is the writer's 13).
inline std::vector<Box> TextBoxes(const std::string& svg) {
  static const std::regex text(R"re(<text x="([-0-9.e]+)" y="([-0-9.e]+)"([^>]*)>([^<]*)</text>)re");
  static const std::regex size(R"re(font-size="([0-9.]+)")re");
  static const std::regex anchor(R"re(text-anchor="(middle|end)")re");
  static const std::regex rotate(R"re(rotate\(([-0-9.]+) )re");
  std::vector<Box> boxes;
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), text); it != std::sregex_iterator(); ++it) {
    const double x = std::stod((*it)[1]), y = std::stod((*it)[2]);
    const std::string attrs = (*it)[3];
    const std::string content = Unescaped((*it)[4]);
    std::smatch m;
    const double s = std::regex_search(attrs, m, size) ? std::stod(m[1]) : 13;
    const double w = 0.6 * s * static_cast<double>(CodePoints(content));
    double from = 0;  // along the text, from the anchor
    if (std::regex_search(attrs, m, anchor)) from = m[1] == "middle" ? -w / 2 : -w;
    const double turn = std::regex_search(attrs, m, rotate) ? std::stod(m[1]) : 0;
    if (std::fabs(turn + 90) < 1e-9)  // reads upwards: along the text is up the page
      boxes.push_back({x - 0.72 * s, y - from - w, x + 0.22 * s, y - from, content});
    else if (std::fabs(turn - 90) < 1e-9)
      boxes.push_back({x - 0.22 * s, y + from, x + 0.72 * s, y + from + w, content});
    else
      boxes.push_back({x + from, y - 0.72 * s, x + from + w, y + 0.22 * s, content});
  }
  return boxes;
}

// The pairs of boxes that overlap, as "a / b" for a failure message.
inline std::vector<std::string> OverlappingPairs(const std::vector<Box>& boxes) {
  std::vector<std::string> pairs;
  for (std::size_t i = 0; i < boxes.size(); ++i)
    for (std::size_t j = i + 1; j < boxes.size(); ++j)
      if (Overlap(boxes[i], boxes[j])) pairs.push_back(boxes[i].text + " / " + boxes[j].text);
  return pairs;
}

}  // namespace svg_label_boxes
