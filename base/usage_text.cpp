#include "base/usage_text.h"

#include <vector>

namespace base {

namespace {

// The words of the usage: split at blanks and line ends outside brackets.
std::vector<std::string> UsageWords(std::string_view usage) {
  std::vector<std::string> words;
  std::string word;
  int depth = 0;
  for (char c : usage) {
    if (c == '[') ++depth;
    if (c == ']' && depth > 0) --depth;
    const bool blank = c == ' ' || c == '\n';
    if (blank && depth == 0) {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else if (blank) {
      if (!word.empty() && word.back() != ' ') word += ' ';  // a line end inside brackets is a blank
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

}  // namespace

std::string UsageLines(std::string_view lead, std::string_view usage) {
  const std::vector<std::string> words = UsageWords(usage);
  std::string out(lead);
  std::size_t column = lead.size();
  // The program and the mode's name start the first line; the rest line up
  // under the word after them.
  const std::size_t head = words.size() > 2 ? 2 : words.size();
  for (std::size_t i = 0; i < head; ++i) {
    if (i > 0) out += ' ', ++column;
    out += words[i];
    column += words[i].size();
  }
  const std::size_t indent = column + 1;
  bool lineStart = false;
  for (std::size_t i = head; i < words.size(); ++i) {
    const std::string& w = words[i];
    if (!lineStart && column + 1 + w.size() > kHelpColumns) {
      out += '\n';
      out.append(indent, ' ');
      column = indent;
      lineStart = true;
    }
    if (!lineStart) out += ' ', ++column;
    out += w;
    column += w.size();
    lineStart = false;
  }
  return out + "\n";
}

}  // namespace base
