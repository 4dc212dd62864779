// UTF-8: encoding a character, and telling a well-formed sequence.
#ifndef TARVO_TEXT_UTF8_H
#define TARVO_TEXT_UTF8_H

#include <cstddef>
#include <cstdint>
#include <string_view>

// Writes c (below 0x110000, no surrogate) at out; returns the end.
constexpr char* put_utf8(char* out, char32_t c) {
  if (c < 0x80) {
    *out++ = static_cast<char>(c);
  } else if (c < 0x800) {
    *out++ = static_cast<char>(0xc0 | c >> 6);
    *out++ = static_cast<char>(0x80 | (c & 0x3f));
  } else if (c < 0x10000) {
    *out++ = static_cast<char>(0xe0 | c >> 12);
    *out++ = static_cast<char>(0x80 | (c >> 6 & 0x3f));
    *out++ = static_cast<char>(0x80 | (c & 0x3f));
  } else {
    *out++ = static_cast<char>(0xf0 | c >> 18);
    *out++ = static_cast<char>(0x80 | (c >> 12 & 0x3f));
    *out++ = static_cast<char>(0x80 | (c >> 6 & 0x3f));
    *out++ = static_cast<char>(0x80 | (c & 0x3f));
  }
  return out;
}

// The length of the well-formed UTF-8 sequence that starts at `p`, of
// `left` bytes (one or more; no overlong form, no surrogate, nothing above
// U+10FFFF), or 0 when none does.
constexpr std::size_t utf8_length_at(const char* p, std::size_t left) {
  const auto b0 = static_cast<unsigned char>(p[0]);
  if (b0 < 0x80) return 1;
  if (b0 < 0xc2 || b0 > 0xf4 || left < 2) return 0;
  const auto b1 = static_cast<unsigned char>(p[1]);
  if (b0 < 0xe0) return (b1 & 0xc0) == 0x80 ? 2 : 0;
  if (left < 3 || (static_cast<unsigned char>(p[2]) & 0xc0) != 0x80) return 0;
  if (b0 < 0xf0) {
    const unsigned char low = b0 == 0xe0 ? 0xa0 : 0x80;
    const unsigned char high = b0 == 0xed ? 0x9f : 0xbf;
    return b1 >= low && b1 <= high ? 3 : 0;
  }
  if (left < 4 || (static_cast<unsigned char>(p[3]) & 0xc0) != 0x80) return 0;
  const unsigned char low = b0 == 0xf0 ? 0x90 : 0x80;
  const unsigned char high = b0 == 0xf4 ? 0x8f : 0xbf;
  return b1 >= low && b1 <= high ? 4 : 0;
}

// The same for `text`, which may be empty.
constexpr std::size_t utf8_sequence_length(std::string_view text) {
  return text.empty() ? 0 : utf8_length_at(text.data(), text.size());
}

// The first character of well-formed UTF-8 at `p`, and its length.
inline char32_t utf8_next(const char* p, std::size_t& length) {
  const auto b0 = static_cast<unsigned char>(p[0]);
  if (b0 < 0x80) {
    length = 1;
    return b0;
  }
  const auto b1 = static_cast<unsigned char>(p[1]) & 0x3fu;
  if (b0 < 0xe0) {
    length = 2;
    return (b0 & 0x1fu) << 6 | b1;
  }
  const auto b2 = static_cast<unsigned char>(p[2]) & 0x3fu;
  if (b0 < 0xf0) {
    length = 3;
    return (b0 & 0x0fu) << 12 | b1 << 6 | b2;
  }
  length = 4;
  return (b0 & 0x07u) << 18 | b1 << 12 | b2 << 6 |
         (static_cast<unsigned char>(p[3]) & 0x3fu);
}

// The character of a well-formed sequence of `length` bytes.
constexpr char32_t utf8_decode(std::string_view text, std::size_t length) {
  const auto b0 = static_cast<unsigned char>(text[0]);
  if (length == 1) return b0;
  char32_t c = b0 & (0x7f >> length);
  for (std::size_t i = 1; i < length; ++i)
    c = c << 6 | (static_cast<unsigned char>(text[i]) & 0x3f);
  return c;
}

#endif
