#include "platform/command_text.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace platform {

namespace {

enum class place { inside, outside, either };

// Blanks, tabs and LFs separate unless quoted; wildcards count only
// unquoted, so they go outside quotes to count and inside to be taken as
// typed. Quote characters go escaped (\' \"), which reads the same inside
// quotes and out.
constexpr place place_of(char c, bool literal) {
  if (c == ' ' || c == '\t' || c == '\n') return place::inside;
  if (c == '*' || c == '?' || c == '[')
    return literal ? place::inside : place::outside;
  return place::either;
}

// Where the bytes from `i` on want to be, judged by the first that is not a
// backslash. A backslash followed by a quote would escape it, so a run of
// backslashes takes the place of what follows it and the quote that opens or
// closes never comes right after one; at the end, it is outside.
place place_from(std::string_view arg, std::size_t i, bool literal) {
  while (i < arg.size() && arg[i] == '\\') ++i;
  return i == arg.size() ? place::outside : place_of(arg[i], literal);
}

// The bytes that need neither quoting nor escaping: not a quote or a
// backslash, nor one that must go inside quotes (wildcards stand unquoted
// unless taken as typed). A table, as every byte of every argument is asked.
constexpr std::array<bool, 256> plain_bytes(bool literal) {
  std::array<bool, 256> plain{};
  for (std::size_t b = 0; b < plain.size(); ++b) {
    const auto c = static_cast<char>(b);
    plain[b] = c != '\'' && c != '"' && c != '\\' &&
               place_of(c, literal) != place::inside;
  }
  return plain;
}

// The others, as a string for strcspn, which looks for them a vector at
// a time: every byte of every argument is asked.
constexpr std::array<char, 16> special_bytes(bool literal) {
  const std::array<bool, 256> plain = plain_bytes(literal);
  std::array<char, 16> special{};
  std::size_t n = 0;
  for (std::size_t b = 1; b < plain.size(); ++b)
    if (!plain[b]) special[n++] = static_cast<char>(b);
  return special;
}

constexpr auto special_typed = special_bytes(false);
constexpr auto special_literal = special_bytes(true);

// The argument as a view, and whether it can stand as it is, in one pass.
std::string_view plain_or_not(const char* arg, bool literal, bool& plain) {
  const std::size_t n = std::strcspn(
      arg, literal ? special_literal.data() : special_typed.data());
  if (arg[n] == '\0') {
    plain = true;
    return {arg, n};
  }
  plain = false;
  return arg;
}

void append_argument(std::string& text, const char* c_arg, bool literal) {
  bool plain = false;
  const std::string_view arg = plain_or_not(c_arg, literal, plain);
  if (arg.empty()) {
    text += "''";
    return;
  }
  if (plain) {
    text += arg;
    return;
  }
  bool quoted = false;
  for (std::size_t i = 0; i < arg.size(); ++i) {
    const char c = arg[i];
    place want = place_of(c, literal);
    if (c == '\\')  // the first of a run of backslashes decides for the run
      want = i > 0 && arg[i - 1] == '\\' ? place::either
                                         : place_from(arg, i, literal);
    if ((want == place::inside && !quoted) ||
        (want == place::outside && quoted)) {
      text += '\'';
      quoted = !quoted;
    }
    if (c == '\'' || c == '"') text += '\\';
    text += c;
  }
  if (quoted) text += '\'';
}

}  // namespace

std::string command_text(int argc, const char* const* argv, bool literal) {
  std::string text;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) text += ' ';
    append_argument(text, argv[i], literal);
  }
  return text;
}

}  // namespace platform
