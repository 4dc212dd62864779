/*
 * Cuts a command text into tokens in one forward pass, with the position held by the caller
 * between calls. Quote state lives only within one next_token call, so an open quote ends with the
 * text.
 */
#include "expansion/command_splitter.h"

#include <array>

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_separator(char c) { return is_blank(c) || c == '\n'; }
bool is_quote(char c) { return c == '\'' || c == '"'; }
bool is_wildcard(char c) {
  return wildcard_bytes.find(c) != std::string_view::npos;
}

// Bytes that mean nothing to the splitter in any quote state; runs of them
// are copied whole.
constexpr auto is_plain = [] {
  std::array<bool, 256> plain{};
  plain.fill(true);
  for (const unsigned char c :
       {' ', '\t', '\n', '\'', '"', '\\', '*', '?', '['})
    plain[c] = false;
  return plain;
}();

std::size_t plain_run_end(std::string_view text, std::size_t pos) {
  // The cast keeps bytes from 0x80 up from becoming a negative index where char is signed.
  while (pos < text.size() && is_plain[static_cast<unsigned char>(text[pos])])
    ++pos;
  return pos;
}

}  // namespace

std::string_view trimmed_command_text(std::string_view text) {
  // Without a NUL, find gives npos and substr keeps the whole text.
  text = text.substr(0, text.find('\0'));
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

bool next_token(std::string_view text, std::size_t& pos, std::string& token,
                bool& is_pattern) {
  char quote = '\0';
  is_pattern = false;
  token.clear();
  while (pos < text.size() && is_separator(text[pos])) ++pos;
  if (pos == text.size()) return false;
  // The body runs before the end test, so '' yields an empty token and true, not the end of the
  // text.
  do {
    const std::size_t run_end = plain_run_end(text, pos);
    if (run_end != pos) {
      token.append(text.substr(pos, run_end - pos));
      pos = run_end;
      // In a do loop this goes to the condition below, so a separator after the run still ends the
      // token.
      continue;
    }
    const char c = text[pos];
    if (quote == '\0' && is_wildcard(c)) is_pattern = true;
    if (quote != '\0' && c == quote) {
      quote = '\0';
      ++pos;
    } else if (quote == '\0' && is_quote(c)) {
      quote = c;
      // Tested after the quote cases; in \\'x' the first backslash is literal, the second escapes
      // the quote, giving \'x.
      ++pos;
    } else if (c == '\\' && pos + 1 < text.size() && is_quote(text[pos + 1])) {
      token.push_back(text[pos + 1]);
      pos += 2;
    } else {
      token.push_back(c);
      ++pos;
    }
  } while (pos < text.size() && !(quote == '\0' && is_separator(text[pos])));
  return true;
}
