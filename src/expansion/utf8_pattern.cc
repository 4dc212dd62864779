#include "expansion/utf8_pattern.h"

#include <cstddef>
#include <vector>

#include "text/utf8.h"

namespace {

// A byte that is part of no well-formed sequence stands for itself, apart
// from every character.
constexpr char32_t stray_byte = 0x110000;

std::vector<char32_t> characters(std::string_view text) {
  std::vector<char32_t> out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = utf8_sequence_length(text.substr(i));
    if (n == 0) {
      out.push_back(stray_byte + static_cast<unsigned char>(text[i]));
      ++i;
    } else {
      out.push_back(utf8_decode(text.substr(i), n));
      i += n;
    }
  }
  return out;
}

// Where the bracket expression that opens at p[at] ends (one past its
// "]"), or 0 when it has no "]".
std::size_t bracket_end(const std::vector<char32_t>& p, std::size_t at) {
  std::size_t i = at + 1;
  if (i < p.size() && (p[i] == '!' || p[i] == '^')) ++i;
  if (i < p.size() && p[i] == ']') ++i;
  for (; i < p.size(); ++i)
    if (p[i] == ']') return i + 1;
  return 0;
}

bool in_bracket(const std::vector<char32_t>& p, std::size_t at, std::size_t end,
                char32_t c) {
  std::size_t i = at + 1;
  const bool negated = p[i] == '!' || p[i] == '^';
  if (negated) ++i;
  bool found = false;
  for (const std::size_t last = end - 1; i < last;) {
    if (i + 2 < last && p[i + 1] == '-') {
      found = found || (p[i] <= c && c <= p[i + 2]);
      i += 3;
    } else {
      found = found || p[i] == c;
      ++i;
    }
  }
  return found != negated;
}

// Whether the pattern element at p[at] takes c; sets `next` past it.
bool takes(const std::vector<char32_t>& p, std::size_t at, char32_t c,
           std::size_t& next) {
  next = at + 1;
  if (p[at] == '?') return true;
  if (p[at] == '[') {
    const std::size_t end = bracket_end(p, at);
    if (end != 0) {
      next = end;
      return in_bracket(p, at, end, c);
    }
  }
  return p[at] == c;
}

}  // namespace

bool utf8_pattern_matches(std::string_view pattern, std::string_view name) {
  const std::vector<char32_t> p = characters(pattern);
  const std::vector<char32_t> s = characters(name);
  // Each "*" first takes nothing; on a mismatch the last one takes one
  // character more, which is all the backtracking a glob needs.
  std::size_t pi = 0;
  std::size_t si = 0;
  std::size_t star = p.size();
  std::size_t star_si = 0;
  while (si < s.size()) {
    std::size_t next = 0;
    if (pi < p.size() && p[pi] == '*') {
      star = pi++;
      star_si = si;
    } else if (pi < p.size() && takes(p, pi, s[si], next)) {
      pi = next;
      ++si;
    } else if (star != p.size()) {
      pi = star + 1;
      si = ++star_si;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  return pi == p.size();
}

namespace {

bool utf8_rule(const char* pattern, const char* name) {
  return utf8_pattern_matches(pattern, name);
}

}  // namespace

name_rule name_rule_of(text_form form) {
  return form == text_form::utf8 ? utf8_rule : platform::fnmatch_rule;
}
