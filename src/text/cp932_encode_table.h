// The table of text to CP932 as a constant, for conversions whose own
// tables are made from it at compile time (cp932_encode.h converts).
#ifndef TARVO_TEXT_CP932_ENCODE_TABLE_H
#define TARVO_TEXT_CP932_ENCODE_TABLE_H

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace cp932 {

struct encoded_char {
  char16_t c;
  std::uint16_t bytes;  // one byte below 0x100, else lead * 256 + trail
};

// By code point.
inline constexpr encoded_char encode_table[] = {
#include "text/cp932_encode_table.inc"
};

static_assert(std::is_sorted(std::begin(encode_table), std::end(encode_table),
                             [](const encoded_char& a, const encoded_char& b) {
                               return a.c < b.c;
                             }));

// The bytes of `c` as encode() writes them, one byte below 0x100, else
// lead * 256 + trail; 0 when CP932 has no form for it. ASCII is itself.
constexpr std::uint16_t encoded_bytes(char32_t c) {
  if (c < 0x80) return static_cast<std::uint16_t>(c);
  if (c > 0xffff) return 0;
  const auto* it = std::lower_bound(
      std::begin(encode_table), std::end(encode_table), c,
      [](const encoded_char& e, char32_t key) { return e.c < key; });
  return it == std::end(encode_table) || it->c != c ? 0 : it->bytes;
}

}  // namespace cp932

#endif
