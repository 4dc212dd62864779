#include "text/shown_utf8.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "text/cp932.h"
#include "text/shown_byte.h"
#include "text/utf8.h"

namespace {

// What one stored byte, or a lead byte and the byte after it, shows as: up
// to three bytes of UTF-8, how many of them there are, and how many stored
// bytes it stands for. Every one is copied as four bytes; then the output
// moves on by `size` and the input by `stored`.
struct shown_char {
  std::array<char, 3> bytes;
  std::uint8_t counts;  // size | stored << 4

  constexpr std::size_t size() const { return counts & 0x0f; }
  constexpr std::size_t stored() const { return counts >> 4; }
};
static_assert(sizeof(shown_char) == 4);

constexpr shown_char shown_as(char32_t c, int stored) {
  shown_char s{};
  const char* end = put_utf8(s.bytes.data(), c);
  s.counts = static_cast<std::uint8_t>((end - s.bytes.data()) | stored << 4);
  return s;
}

constexpr shown_char question_marks(int n) {
  return {{'?', '?', '\0'}, static_cast<std::uint8_t>(n | n << 4)};
}

// Bytes that are no lead byte, one at a time.
constexpr auto shown_singles = [] {
  std::array<shown_char, 256> table{};
  for (int i = 0; i < 256; ++i) {
    const auto b = static_cast<unsigned char>(i);
    const std::optional<char16_t> c = cp932::single(b);
    table[b] = !c || shown_byte(static_cast<char>(b)) == '?' ? question_marks(1)
                                                             : shown_as(*c, 1);
  }
  return table;
}();

// A lead byte's row, by the byte after it: a mapped pair as its character;
// a pair of the user-defined area or an unmapped one as "??"; before a byte
// that is no trail byte, the lead byte alone as "?".
constexpr auto shown_after_lead = [] {
  std::array<shown_char, cp932::lead_count * 256> table{};
  constexpr std::size_t rows = cp932::lead_count;
  for (std::size_t row = 0; row < rows; ++row) {
    const bool user_defined =
        row >= cp932::lead_index(0xf0) && row <= cp932::lead_index(0xf9);
    for (int next = 0; next < 256; ++next) {
      shown_char& s = table[row * 256 + static_cast<std::size_t>(next)];
      if (!is_sjis_trail_byte(static_cast<unsigned char>(next))) {
        s = question_marks(1);
        continue;
      }
      const char16_t c =
          cp932::pairs[row * cp932::trail_count +
                       cp932::trail_index(static_cast<unsigned char>(next))];
      s = c == 0 || user_defined ? question_marks(2) : shown_as(c, 2);
    }
  }
  return table;
}();

bool is_c1_control(std::string_view sequence) {
  return sequence.size() == 2 && sequence[0] == '\xc2' &&
         static_cast<unsigned char>(sequence[1]) < 0xa0;
}

}  // namespace

char* put_shown_cp932(char* out, std::string_view field) {
  const auto* p = reinterpret_cast<const unsigned char*>(field.data());
  const std::size_t n = field.size();
  for (std::size_t i = 0; i < n;) {
    const unsigned row = cp932::lead_rows[p[i]];
    const unsigned next = i + 1 < n ? p[i + 1] : 0;
    const shown_char s = row == 0 ? shown_singles[p[i]]
                                  : shown_after_lead[(row - 1) * 256 + next];
    std::memcpy(out, &s, sizeof s);
    out += s.size();
    i += s.stored();
  }
  return out;
}

void append_shown_utf8_path(text_buffer& out, std::string_view path,
                            bool normalized) {
  char* at = out.room(path.size());
  char* p = at;
  for (std::size_t i = 0; i < path.size();) {
    const std::size_t n = utf8_sequence_length(path.substr(i));
    if (n > 1 && !is_c1_control(path.substr(i, n))) {
      std::memcpy(p, path.data() + i, n);
      p += n;
      i += n;
      continue;
    }
    const std::size_t bad = n == 0 ? 1 : n;  // one "?" for each byte
    for (std::size_t k = 0; k < bad; ++k) {
      char c = n == 1 ? shown_byte(path[i]) : '?';
      if (normalized && c >= 'A' && c <= 'Z')
        c = static_cast<char>(c - 'A' + 'a');
      if (normalized && c == '\\') c = '/';
      *p++ = c;
    }
    i += bad;
  }
  out.commit(p);
}
