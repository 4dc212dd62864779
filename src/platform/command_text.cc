#include "platform/command_text.h"

#include <string_view>

namespace platform {

namespace {

enum class place { inside, outside, either };

// Blanks, tabs and LFs separate unless quoted; wildcards count only
// unquoted, so they go outside quotes to count and inside to be taken as
// typed. Quote characters go escaped (\' \"), which reads the same inside
// quotes and out.
place place_of(char c, bool literal) {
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

// True when the argument can stand as it is: no byte of it needs quoting or
// escaping (wildcards stand unquoted unless taken as typed).
bool is_plain(std::string_view arg, bool literal) {
  for (const char c : arg)
    if (c == ' ' || c == '\t' || c == '\n' || c == '\'' || c == '"' ||
        c == '\\' || (literal && place_of(c, literal) == place::inside))
      return false;
  return true;
}

void append_argument(std::string& text, std::string_view arg, bool literal) {
  if (arg.empty()) {
    text += "''";
    return;
  }
  if (is_plain(arg, literal)) {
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
