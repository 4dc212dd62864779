/*
 * Puts UTF-8 text between double quotes, with backslash escapes for quotes, backslashes and
 * control characters, either whole or cut after 40 characters.
 */
#include "text/quoted_text.h"

#include "text/utf8.h"

std::string quoted_text(std::string_view utf8) {
  constexpr char hex[] = "0123456789abcdef";
  std::string out = "\"";
  for (std::size_t i = 0; i < utf8.size();) {
    std::size_t n = utf8_sequence_length(utf8.substr(i));
    const char32_t c = n == 0 ? 0xfffd : utf8_decode(utf8.substr(i), n);
    if (c < 0x20 || (c >= 0x7f && c <= 0x9f)) {
      out += "\\u00";
      out += hex[c >> 4];
      out += hex[c & 0x0f];
    } else if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (n == 0) {
      out += "\xef\xbf\xbd";  // U+FFFD for a byte that is no part of UTF-8
    } else {
      out.append(utf8.substr(i, n));
    }
    i += n == 0 ? 1 : n;
  }
  return out += '"';
}

std::string quoted_start(std::string_view utf8) {
  constexpr std::size_t most = 40;
  std::size_t i = 0;
  for (std::size_t characters = 0; i < utf8.size() && characters < most;
       ++characters) {
    // Stepping by whole sequences keeps the cut from splitting a character; a malformed byte
    // counts as one.
    const std::size_t n = utf8_sequence_length(utf8.substr(i));
    i += n == 0 ? 1 : n;
  }
  if (i == utf8.size()) return quoted_text(utf8);
  return quoted_text(utf8.substr(0, i)) + "...";
}
