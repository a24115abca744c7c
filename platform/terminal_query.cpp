#include "platform/terminal_query.h"

#include <cstring>
#include <vector>

namespace platform {

namespace {

constexpr char kEsc = 0x1b;
// Query id 31, a 1 x 1 RGB image sent directly (3 zero bytes in base64).
constexpr char kKittyQuery[] = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";
constexpr char kAttributesQuery[] = "\x1b[c";
// XTSMGRAPHICS: item 2 (the sixel graphics geometry), action 1 (read).
constexpr char kSixelSizeQuery[] = "\x1b[?2;1S";
constexpr std::size_t kMaxReply = 256;  // longer is not a reply

bool StartsWith(const char* s, const char* prefix) {
  return s && std::strncmp(s, prefix, std::strlen(prefix)) == 0;
}

enum class Match { No, Partial, Attributes, Graphics, Kitty };

// Does data at i start a reply: ESC [ ? params c, ESC [ ? params S, or
// ESC _ G ... ESC \ ?
// On a whole reply, *end is one past it.
Match MatchReply(std::string_view d, std::size_t i, std::size_t* end) {
  const std::size_t n = d.size();
  if (i + 1 >= n) return Match::Partial;  // a lone ESC at the end
  if (d[i + 1] == '[') {
    if (i + 2 >= n) return Match::Partial;
    if (d[i + 2] != '?') return Match::No;
    for (std::size_t j = i + 3; j < n && j - i < kMaxReply; ++j) {
      char c = d[j];
      if (c == 'c' || c == 'S') {
        *end = j + 1;
        return c == 'c' ? Match::Attributes : Match::Graphics;
      }
      if (!((c >= '0' && c <= '9') || c == ';')) return Match::No;
    }
    return n - i < kMaxReply ? Match::Partial : Match::No;
  }
  if (d[i + 1] == '_') {
    if (i + 2 >= n) return Match::Partial;
    if (d[i + 2] != 'G') return Match::No;
    for (std::size_t j = i + 3; j + 1 < n && j - i < kMaxReply; ++j) {
      if (d[j] == kEsc && d[j + 1] == '\\') {
        *end = j + 2;
        return Match::Kitty;
      }
    }
    return n - i < kMaxReply ? Match::Partial : Match::No;
  }
  return Match::No;
}

// Attribute 4 among the parameters of ESC [ ? p1 ; p2 ... c.
bool HasAttribute4(std::string_view reply) {
  std::size_t i = 3;  // after ESC [ ?
  while (i < reply.size()) {
    std::size_t j = i;
    while (j < reply.size() && reply[j] >= '0' && reply[j] <= '9') ++j;
    if (reply.substr(i, j - i) == "4") return true;
    i = j + 1;
  }
  return false;
}

// The numeric parameters of ESC [ ? p1 ; p2 ... final.
std::vector<long> Parameters(std::string_view reply) {
  std::vector<long> out;
  long v = 0;
  for (std::size_t i = 3; i + 1 < reply.size(); ++i) {
    const char c = reply[i];
    if (c == ';') {
      out.push_back(v);
      v = 0;
    } else if (v < 1000000) {
      v = v * 10 + (c - '0');
    }
  }
  out.push_back(v);
  return out;
}

}  // namespace

Multiplexer DetectMultiplexer(const char* term, const char* tmux, const char* sty) {
  if ((tmux && *tmux) || StartsWith(term, "tmux")) return Multiplexer::Tmux;
  if ((sty && *sty) || StartsWith(term, "screen")) return Multiplexer::Screen;
  return Multiplexer::None;
}

std::string PassThrough(Multiplexer m, std::string_view sequence) {
  std::string out;
  switch (m) {
    case Multiplexer::None:
      out.assign(sequence);
      break;
    case Multiplexer::Tmux:
      out = "\x1bPtmux;";
      for (char c : sequence) {
        if (c == kEsc) out += kEsc;
        out += c;
      }
      out += "\x1b\\";
      break;
    case Multiplexer::Screen:
      // screen passes on the body of each of its string sequences; it limits
      // their length, so a long sequence goes in pieces.
      for (std::size_t i = 0; i < sequence.size(); i += 768) {
        out += "\x1bP";
        out += sequence.substr(i, 768);
        out += "\x1b\\";
      }
      break;
  }
  return out;
}

std::string QuerySequence(Multiplexer m) {
  return PassThrough(m, kKittyQuery) + kSixelSizeQuery + kAttributesQuery;
}

std::string ReplyScanner::Scan(std::string_view data, bool hold) {
  std::string d = held_;
  d.append(data);
  held_.clear();
  std::string keys;
  std::size_t i = 0;
  while (i < d.size()) {
    if (d[i] != kEsc) {
      keys += d[i++];
      continue;
    }
    std::size_t end = 0;
    switch (MatchReply(d, i, &end)) {
      case Match::No:
        keys += d[i++];
        break;
      case Match::Partial:
        if (hold) {
          held_ = d.substr(i);
        } else {
          keys.append(d, i, std::string::npos);
        }
        return keys;
      case Match::Attributes:
        attributes_ = true;
        if (HasAttribute4(std::string_view(d).substr(i, end - i))) sixel_ = true;
        i = end;
        break;
      case Match::Graphics: {
        // Item 2 (sixel geometry), status 0 (success): the width and height.
        const std::vector<long> p = Parameters(std::string_view(d).substr(i, end - i));
        if (p.size() == 4 && p[0] == 2 && p[1] == 0 && p[2] > 0 && p[3] > 0) {
          sixelMaxW_ = static_cast<int>(p[2]);
          sixelMaxH_ = static_cast<int>(p[3]);
        }
        i = end;
        break;
      }
      case Match::Kitty: {
        std::string_view body = std::string_view(d).substr(i + 3, end - i - 5);
        if (body.find(";OK") != std::string_view::npos) kitty_ = true;
        i = end;
        break;
      }
    }
  }
  return keys;
}

}  // namespace platform
