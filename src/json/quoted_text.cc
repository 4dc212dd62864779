#include "json/quoted_text.h"

#include <algorithm>

#include "text/utf8.h"

namespace {

// The characters that show nothing or move others, format characters and
// the line and paragraph separators: the terminal would hide them or turn
// the text around them (U+202E), so a quote names them.
bool is_invisible(char32_t c) {
  struct range {
    char32_t first, last;
  };
  static constexpr range ranges[] = {
      {0x00ad, 0x00ad},   {0x0600, 0x0605},   {0x061c, 0x061c},
      {0x06dd, 0x06dd},   {0x070f, 0x070f},   {0x0890, 0x0891},
      {0x08e2, 0x08e2},   {0x180e, 0x180e},   {0x200b, 0x200f},
      {0x2028, 0x202e},   {0x2060, 0x2064},   {0x2066, 0x206f},
      {0xfeff, 0xfeff},   {0xfff9, 0xfffb},   {0x110bd, 0x110bd},
      {0x110cd, 0x110cd}, {0x13430, 0x1343f}, {0x1bca0, 0x1bca3},
      {0x1d173, 0x1d17a}, {0xe0001, 0xe0001}, {0xe0020, 0xe007f},
  };
  for (const range& r : ranges)
    if (c >= r.first && c <= r.last) return true;
  return false;
}

void append_escape(std::string& out, char32_t c) {
  constexpr char hex[] = "0123456789abcdef";
  if (c > 0xffff) {  // as a JSON string writes it: a surrogate pair
    c -= 0x10000;
    append_escape(out, 0xd800 + (c >> 10));
    append_escape(out, 0xdc00 + (c & 0x3ff));
    return;
  }
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += hex[c >> shift & 0x0f];
}

// `utf8` as a quote shows it; the quote and the backslash escaped where
// `quoting`.
void append_shown(std::string& out, std::string_view utf8, bool quoting) {
  for (std::size_t i = 0; i < utf8.size();) {
    std::size_t n = utf8_sequence_length(utf8.substr(i));
    const char32_t c = n == 0 ? 0xfffd : utf8_decode(utf8.substr(i), n);
    if (c < 0x20 || (c >= 0x7f && c <= 0x9f) || is_invisible(c)) {
      append_escape(out, c);
    } else if (quoting && (c == '"' || c == '\\')) {
      out += '\\';
      out += static_cast<char>(c);
    } else if (n == 0) {
      out += "\xef\xbf\xbd";  // U+FFFD for a byte that is no part of UTF-8
    } else {
      out.append(utf8.substr(i, n));
    }
    i += n == 0 ? 1 : n;
  }
}

bool ends_line(char c) { return c == '\n' || c == '\r'; }
bool is_blank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::string quoted_text(std::string_view utf8) {
  std::string out = "\"";
  append_shown(out, utf8, true);
  return out += '"';
}

std::string text_around(std::string_view text, std::size_t at) {
  constexpr std::size_t before = 20;
  constexpr std::size_t most = 40;
  constexpr std::string_view byte_order_mark = "\xef\xbb\xbf";
  const std::size_t first =
      text.starts_with(byte_order_mark) ? byte_order_mark.size() : 0;
  at = std::max(first, std::min(at, text.size()));
  // Back over up to `before` characters of the line, each its lead byte
  // and the continuation bytes before it.
  std::size_t from = at;
  for (std::size_t characters = 0;
       characters < before && from > first && !ends_line(text[from - 1]);
       ++characters) {
    --from;
    for (int k = 0; k < 3 && from > first &&
                    (static_cast<unsigned char>(text[from]) & 0xc0) == 0x80;
         ++k)
      --from;
  }
  std::size_t to = from;
  for (std::size_t characters = 0;
       characters < most && to < text.size() && !ends_line(text[to]);
       ++characters) {
    const std::size_t n = utf8_sequence_length(text.substr(to));
    to += n == 0 ? 1 : n;
  }
  const bool cut_after = to < text.size() && !ends_line(text[to]);
  while (from < to && is_blank(text[from])) ++from;
  while (to > from && is_blank(text[to - 1])) --to;
  // Cut where the line has more than blanks before: an indentation is no
  // part worth a mark (looked at so far alone).
  bool cut_before = false;
  for (std::size_t k = from, blanks = 0; k > first && !ends_line(text[k - 1]);
       --k) {
    if (!is_blank(text[k - 1]) || ++blanks > most) {
      cut_before = true;
      break;
    }
  }
  if (from == to) return {};
  std::string out = cut_before ? "..." : "";
  append_shown(out, text.substr(from, to - from), false);
  if (cut_after) out += "...";
  return out;
}

std::string quoted_start(std::string_view utf8) {
  constexpr std::size_t most = 40;
  std::size_t i = 0;
  for (std::size_t characters = 0; i < utf8.size() && characters < most;
       ++characters) {
    const std::size_t n = utf8_sequence_length(utf8.substr(i));
    i += n == 0 ? 1 : n;
  }
  if (i == utf8.size()) return quoted_text(utf8);
  return quoted_text(utf8.substr(0, i)) + "...";
}
