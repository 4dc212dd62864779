/*
 * Turns one character into its CP932 bytes: ASCII is answered directly, anything else by a binary
 * search of a table compiled into the program.
 */
#include "text/cp932_encode.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace {

struct encoded_char {
  char16_t c;
  std::uint16_t bytes;  // one byte below 0x100, else lead * 256 + trail
};

// By code point.
constexpr encoded_char table[] = {
#include "text/cp932_encode_table.inc"
};

// The binary search in encode needs this order; a table out of order stops the build.
static_assert(std::is_sorted(std::begin(table), std::end(table),
                             [](const encoded_char& a, const encoded_char& b) {
                               return a.c < b.c;
                             }));

}  // namespace

std::size_t cp932::encode(char32_t c, char* out) {
  if (c < 0x80) {
    *out = static_cast<char>(c);
    return 1;
  }
  if (c > 0xffff) return 0;
  const auto* it = std::lower_bound(
      std::begin(table), std::end(table), c,
      [](const encoded_char& e, char32_t key) { return e.c < key; });
  if (it == std::end(table) || it->c != c) return 0;
  if (it->bytes < 0x100) {
    *out = static_cast<char>(it->bytes);
    return 1;
  }
  // Lead byte first: U+E000, held as 0xF040, is written as 0xF0, 0x40.
  out[0] = static_cast<char>(it->bytes >> 8);
  out[1] = static_cast<char>(it->bytes & 0xff);
  return 2;
}
