// The manual page of a program, made from its own --help texts so that the
// two cannot differ: man_page PROGRAM OUTPUT runs "PROGRAM --help" and
// "PROGRAM --version", finds the modes in the usage lines of the help, runs
// "PROGRAM MODE --help" for each, and writes the page in man(7) format.
//
//   NAME         the program and the first sentence of its description
//   SYNOPSIS     the usage lines of the program's help
//   DESCRIPTION  the rest of the program's help
//   MODES        each mode's help: its usage, paragraphs, options (.TP)
//   then one section for each block that every mode's help shares (the
//   common options, the note on data files), given once.
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The standard output of PROGRAM ARGS (status 0 required).
std::string Run(const std::string& program, const std::string& args) {
  std::string quoted = "'";
  for (char c : program) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  quoted += "'";
  FILE* p = popen((quoted + " " + args + " 2>&1").c_str(), "r");
  if (!p) throw std::runtime_error("cannot run " + program);
  std::string out;
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  const int st = pclose(p);
  if (st == -1 || !WIFEXITED(st) || WEXITSTATUS(st) != 0)
    throw std::runtime_error(program + " " + args + " failed:\n" + out);
  return out;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

std::string Trim(const std::string& s) {
  const auto b = s.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// Text as roff reads it literally: backslashes, minus signs, and a point or
// quote at the start of a line.
std::string Roff(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '\\')
      out += "\\e";
    else if (c == '-')
      out += "\\-";
    else
      out += c;
  }
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out = "\\&" + out;
  return out;
}

// Blocks of lines separated by blank lines.
std::vector<std::vector<std::string>> Blocks(const std::vector<std::string>& lines) {
  std::vector<std::vector<std::string>> blocks(1);
  for (const std::string& l : lines) {
    if (Trim(l).empty()) {
      if (!blocks.back().empty()) blocks.emplace_back();
    } else {
      blocks.back().push_back(l);
    }
  }
  if (blocks.back().empty()) blocks.pop_back();
  return blocks;
}

bool IsOptionLine(const std::string& l) { return l.rfind("  -", 0) == 0; }

// A block of help text in roff: option entries as tagged paragraphs (the
// option and its value, then the description with its continuation lines),
// other lines as filled text.
std::string BlockRoff(const std::vector<std::string>& block) {
  std::string out;
  bool inOption = false;
  for (std::size_t i = 0; i < block.size(); ++i) {
    const std::string& l = block[i];
    if (IsOptionLine(l)) {
      const std::string body = l.substr(2);
      const auto gap = body.find("  ");
      const std::string term = gap == std::string::npos ? body : body.substr(0, gap);
      const std::string desc = gap == std::string::npos ? "" : Trim(body.substr(gap));
      out += ".TP\n.B " + Roff(term) + "\n" + (desc.empty() ? "" : Roff(desc) + "\n");
      inOption = true;
    } else if (inOption && l.rfind("    ", 0) == 0) {
      out += Roff(Trim(l)) + "\n";
    } else {
      if (inOption) out += ".PP\n";
      inOption = false;
      out += Roff(Trim(l)) + "\n";
    }
  }
  return out;
}

// The usage lines at the start of a help text ("Usage: ..." and the lines
// indented under it), and the rest.
void SplitUsage(const std::vector<std::string>& lines, std::vector<std::string>& usage, std::vector<std::string>& rest) {
  std::size_t i = 0;
  for (; i < lines.size(); ++i) {
    const std::string& l = lines[i];
    if (i == 0 ? l.rfind("Usage: ", 0) != 0 : (l.empty() || l[0] != ' ')) break;
    // The lines under "Usage: " are indented by its width; a continuation
    // of a long usage line keeps its further indent.
    usage.push_back(i == 0 ? Trim(l.substr(7)) : l.substr(l.size() > 7 && l.rfind("       ", 0) == 0 ? 7 : 0));
  }
  rest.assign(lines.begin() + static_cast<std::ptrdiff_t>(i), lines.end());
}

std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// A usage line is a synopsis line: an indented continuation joins the line before.
std::string Synopsis(const std::vector<std::string>& usage, const std::string& program) {
  std::string out = ".nf\n";
  for (const std::string& u : usage) {
    // The program's own line may carry a note after a run of blanks.
    const auto gap = u.find("   ");
    const std::string line = u.rfind(program + " ", 0) == 0 && gap != std::string::npos
                                 ? u.substr(0, gap) + "\n    (" + Trim(u.substr(gap)) + ")"
                                 : u;
    out += Roff(line) + "\n";
  }
  return out + ".fi\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: man_page PROGRAM OUTPUT\n";
    return 2;
  }
  try {
    const std::string program = argv[1];
    const std::string name = program.substr(program.find_last_of('/') + 1);
    const std::string version = Trim(Lines(Run(program, "--version")).at(0));

    std::vector<std::string> usage, rest;
    SplitUsage(Lines(Run(program, "--help")), usage, rest);
    // The modes: "NAME MODE ..." lines of the usage.
    std::vector<std::string> modes;
    for (const std::string& u : usage) {
      if (u.rfind(name + " ", 0) != 0) continue;
      const std::string after = u.substr(name.size() + 1);
      const std::string word = after.substr(0, after.find(' '));
      if (!word.empty() && word[0] >= 'a' && word[0] <= 'z') modes.push_back(word);
    }
    std::string description;
    for (const auto& b : Blocks(rest)) description += (description.empty() ? "" : ".PP\n") + BlockRoff(b);
    // The first sentence of the first paragraph, for NAME.
    std::string firstSentence;
    for (const std::string& l : Blocks(rest).empty() ? std::vector<std::string>{name} : Blocks(rest)[0])
      firstSentence += (firstSentence.empty() ? "" : " ") + Trim(l);
    firstSentence = firstSentence.substr(0, firstSentence.find(". "));
    if (!firstSentence.empty() && firstSentence.back() == '.') firstSentence.pop_back();
    if (!firstSentence.empty() && firstSentence[0] >= 'A' && firstSentence[0] <= 'Z' &&
        !(firstSentence.size() > 1 && firstSentence[1] >= 'A' && firstSentence[1] <= 'Z'))
      firstSentence[0] = static_cast<char>(firstSentence[0] - 'A' + 'a');

    // Each mode's help; the blocks every mode shares are kept apart.
    std::vector<std::vector<std::string>> modeUsage(modes.size());
    std::vector<std::vector<std::vector<std::string>>> modeBlocks(modes.size());
    for (std::size_t m = 0; m < modes.size(); ++m) {
      std::vector<std::string> r;
      SplitUsage(Lines(Run(program, modes[m] + " --help")), modeUsage[m], r);
      modeBlocks[m] = Blocks(r);
    }
    std::vector<std::vector<std::string>> shared;
    if (modes.size() > 1)
      for (const auto& b : modeBlocks[0]) {
        bool everywhere = true;
        for (std::size_t m = 1; m < modes.size(); ++m) {
          bool found = false;
          for (const auto& o : modeBlocks[m]) found = found || o == b;
          everywhere = everywhere && found;
        }
        if (everywhere) shared.push_back(b);
      }
    auto isShared = [&shared](const std::vector<std::string>& b) {
      for (const auto& s : shared)
        if (s == b) return true;
      return false;
    };

    std::string page = ".\\\" Made by man_page from the --help texts of " + name + "; do not edit.\n";
    page += ".TH " + Upper(name) + " 1 \"\" \"" + Roff(version) + "\" \"User Commands\"\n";
    page += ".SH NAME\n" + Roff(name) + " \\- " + Roff(firstSentence) + "\n";
    page += ".SH SYNOPSIS\n" + Synopsis(usage, name);
    page += ".SH DESCRIPTION\n" + description;
    if (!modes.empty()) page += ".SH MODES\n";
    for (std::size_t m = 0; m < modes.size(); ++m) {
      page += ".SS " + Roff(modes[m]) + "\n" + Synopsis(modeUsage[m], name);
      for (const auto& b : modeBlocks[m]) {
        if (isShared(b)) continue;
        // A heading line ("Common options:") of a block of its own.
        page += ".PP\n" + BlockRoff(b);
      }
    }
    for (const auto& b : shared) {
      std::vector<std::string> body = b;
      std::string heading = "NOTES";
      if (!body.empty() && body[0].back() == ':' && body[0][0] != ' ') {
        heading = Upper(body[0].substr(0, body[0].size() - 1));
        body.erase(body.begin());
      }
      page += ".SH " + Roff(heading) + "\n" + BlockRoff(body);
    }
    page += ".SH SEE ALSO\n" + std::string(name == "arrmodel" ? "\\fBarrdsign\\fR(1)" : "\\fBarrmodel\\fR(1)") + "\n";

    // Complete or absent: a temporary file renamed over the page.
    const std::string out = argv[2], temp = out + ".tmp";
    {
      std::ofstream f(temp, std::ios::binary | std::ios::trunc);
      f << page;
      if (!f.flush()) throw std::runtime_error("cannot write " + temp);
    }
    if (std::rename(temp.c_str(), out.c_str()) != 0) throw std::runtime_error("cannot write " + out);
  } catch (const std::exception& e) {
    std::cerr << "man_page: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
