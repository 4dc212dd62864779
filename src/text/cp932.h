// CP932, the Shift-JIS of the games, as glibc's iconv converts it; the table
// is built into the program, which is static and loads no gconv module.
#ifndef TARVO_TEXT_CP932_H
#define TARVO_TEXT_CP932_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

#include "text/sjis_bytes.h"
#include "text/utf8.h"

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

// Where the walk through stored bytes stands: the byte there, its row in
// `pairs` plus 1 when it is a lead byte (else 0), and the byte after it (0
// at the end, which is no trail byte).
struct place {
  unsigned char byte;
  unsigned row;
  unsigned char next;
};

// What a place decodes to: the character, when CP932 maps the bytes, and
// how many stored bytes it takes. (Plain fields, not an optional: the
// tables below are made from some 15,000 of these at compile time.)
struct step {
  char16_t c;  // 0 when not `mapped`
  bool mapped;
  bool user_defined;  // a pair of the user-defined area
  std::uint8_t stored;
};

// How stored bytes divide into characters, the one rule of every
// conversion from CP932. A byte that is no lead byte stands alone; a lead
// byte before a trail byte is a pair with it, mapped or not; a lead byte
// before any other byte, or at the end, stands alone and maps to nothing.
constexpr step step_at(place at) {
  if (at.row == 0) {
    const std::optional<char16_t> c = single(at.byte);
    return {c.value_or(0), c.has_value(), false, 1};
  }
  if (!is_sjis_trail_byte(at.next)) return {0, false, false, 1};
  const char16_t c = pairs[(at.row - 1) * trail_count + trail_index(at.next)];
  return {c, c != 0, is_user_defined_lead(at.byte), 2};
}

// Hands `visit` each place of the bytes where a character starts; `visit`
// returns how many bytes that character takes, as step_at has it.
template <class Visit>
inline void walk(std::string_view bytes, Visit&& visit) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  for (std::size_t i = 0; i < n;) {
    const unsigned row = lead_rows[p[i]];
    const unsigned char next = row != 0 && i + 1 < n ? p[i + 1] : 0;
    i += visit(place{p[i], row, next});
  }
}

// What every place becomes in one conversion, made once from step_at so
// that the hot loops look it up instead of decoding. Row 0 is by the byte
// itself, for bytes that are no lead byte; row `row` by the byte after the
// lead byte.
template <class T>
struct step_table {
  std::array<T, (lead_count + 1) * 256> entries;

  constexpr const T& operator[](place at) const {
    return entries[at.row == 0 ? at.byte : at.row * 256 + at.next];
  }
};

// The table of `of(step)` for every place.
template <class T, class Of>
constexpr step_table<T> make_step_table(Of of) {
  step_table<T> t{};
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<unsigned char>(b);
    const unsigned row = lead_rows[byte];
    t.entries[byte] = of(step_at({byte, 0, 0}));
    for (int next = 0; row != 0 && next < 256; ++next)
      t.entries[row * 256 + static_cast<unsigned>(next)] =
          of(step_at({byte, row, static_cast<unsigned char>(next)}));
  }
  return t;
}

// A place as UTF-8, for the tables of conversions to it: up to three bytes,
// how many of them there are, and how many stored bytes it takes. Every one
// is copied as four bytes; then the output moves on by `size` and the input
// by `stored`.
struct utf8_char {
  std::array<char, 3> bytes;
  std::uint8_t counts;  // size | stored << 4

  constexpr std::size_t size() const { return counts & 0x0f; }
  constexpr std::size_t stored() const { return counts >> 4; }

  // Writes the bytes at `out`, which has room for four; returns the end.
  char* put(char* out) const {
    std::memcpy(out, this, sizeof *this);
    return out + size();
  }
};
static_assert(sizeof(utf8_char) == 4);

// `c` (below U+10000) for `stored` bytes.
constexpr utf8_char utf8_char_of(char32_t c, int stored) {
  utf8_char u{};
  const char* end = put_utf8(u.bytes.data(), c);
  u.counts = static_cast<std::uint8_t>((end - u.bytes.data()) | stored << 4);
  return u;
}

}  // namespace cp932

#endif
