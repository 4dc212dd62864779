// CP932, the Shift-JIS of the games, as glibc's iconv converts it; the table
// is built into the program, which is static and loads no gconv module.
#ifndef TARVO_TEXT_CP932_H
#define TARVO_TEXT_CP932_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "text/sjis_bytes.h"

namespace cp932 {

inline constexpr std::size_t lead_count = 60;    // 0x81-0x9F, 0xE0-0xFC
inline constexpr std::size_t trail_count = 188;  // 0x40-0x7E, 0x80-0xFC

constexpr std::size_t lead_index(unsigned char lead) {
  return lead <= 0x9f ? lead - 0x81u : lead - 0xe0u + 31;
}
constexpr std::size_t trail_index(unsigned char trail) {
  return trail <= 0x7e ? trail - 0x40u : trail - 0x80u + 63;
}

// Rows by lead byte, columns by trail byte; 0 where CP932 maps nothing.
inline constexpr std::array<char16_t, lead_count* trail_count> pairs = {
#include "text/cp932_table.inc"
};

// The character of a lead byte and a trail byte, or 0 when unmapped.
constexpr char16_t pair(unsigned char lead, unsigned char trail) {
  return pairs[lead_index(lead) * trail_count + trail_index(trail)];
}

// For each byte, its row in `pairs` plus 1 when it is a lead byte, else 0:
// the conversions look a byte up once to tell both.
inline constexpr auto lead_rows = [] {
  std::array<std::uint8_t, 256> rows{};
  for (int b = 0; b < 256; ++b)
    if (is_sjis_lead_byte(static_cast<unsigned char>(b)))
      rows[b] = static_cast<std::uint8_t>(
          lead_index(static_cast<unsigned char>(b)) + 1);
  return rows;
}();

// The user-defined area, whose characters are Unicode's private use ones.
constexpr bool is_user_defined_lead(unsigned char lead) {
  return lead >= 0xf0 && lead <= 0xf9;
}

// The character of a byte that stands alone: ASCII, or half-width katakana.
constexpr std::optional<char16_t> single(unsigned char b) {
  if (b < 0x80) return b;
  if (b >= 0xa1 && b <= 0xdf) return static_cast<char16_t>(0xff61 + b - 0xa1);
  return std::nullopt;
}

}  // namespace cp932

#endif
