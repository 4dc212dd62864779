#include "text/shown_utf8.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "text/cp932.h"
#include "text/shown_byte.h"
#include "text/utf8.h"

namespace {

// What one stored byte or pair shows as: up to three bytes of UTF-8. Every
// one is copied as four bytes, then the end moves on by `size`.
struct shown_char {
  std::array<char, 3> bytes;
  std::uint8_t size;  // 0 in the single-byte table: a lead byte
};
static_assert(sizeof(shown_char) == 4);

constexpr shown_char shown_as(char32_t c) {
  shown_char s{};
  char* end = put_utf8(s.bytes.data(), c);
  s.size = static_cast<std::uint8_t>(end - s.bytes.data());
  return s;
}

constexpr shown_char question_marks(std::uint8_t n) {
  return {{'?', '?', '\0'}, n};
}

constexpr auto shown_singles = [] {
  std::array<shown_char, 256> table{};
  for (int i = 0; i < 256; ++i) {
    const auto b = static_cast<unsigned char>(i);
    const std::optional<char16_t> c = cp932::single(b);
    if (is_sjis_lead_byte(b))
      table[b] = {};
    else if (!c || shown_byte(static_cast<char>(b)) == '?')
      table[b] = question_marks(1);
    else
      table[b] = shown_as(*c);
  }
  return table;
}();

constexpr auto shown_pairs = [] {
  std::array<shown_char, cp932::pairs.size()> table{};
  for (std::size_t i = 0; i < table.size(); ++i) {
    const char16_t c = cp932::pairs[i];
    const bool user_defined =
        i >= cp932::lead_index(0xf0) * cp932::trail_count &&
        i < cp932::lead_index(0xfa) * cp932::trail_count;
    table[i] = c == 0 || user_defined ? question_marks(2) : shown_as(c);
  }
  return table;
}();

// Row and column of a lead and a trail byte in the pair table.
constexpr auto pair_rows = [] {
  std::array<std::uint16_t, 256> rows{};
  for (int b = 0; b < 256; ++b)
    if (is_sjis_lead_byte(static_cast<unsigned char>(b)))
      rows[b] = static_cast<std::uint16_t>(
          cp932::lead_index(static_cast<unsigned char>(b)) *
          cp932::trail_count);
  return rows;
}();

constexpr auto pair_columns = [] {
  std::array<std::uint8_t, 256> columns{};
  for (int b = 0; b < 256; ++b)
    if (is_sjis_trail_byte(static_cast<unsigned char>(b)))
      columns[b] = static_cast<std::uint8_t>(
          cp932::trail_index(static_cast<unsigned char>(b)));
  return columns;
}();

char* put(char* out, const shown_char& s) {
  std::memcpy(out, s.bytes.data(), sizeof s);
  return out + s.size;
}

bool is_c1_control(std::string_view sequence) {
  return sequence.size() == 2 && sequence[0] == '\xc2' &&
         static_cast<unsigned char>(sequence[1]) < 0xa0;
}

}  // namespace

char* put_shown_cp932(char* out, std::string_view field) {
  const auto* p = reinterpret_cast<const unsigned char*>(field.data());
  const std::size_t n = field.size();
  for (std::size_t i = 0; i < n;) {
    const shown_char& s = shown_singles[p[i]];
    if (s.size != 0) {
      out = put(out, s);
      ++i;
    } else if (i + 1 < n && is_sjis_trail_byte(p[i + 1])) {
      out = put(out, shown_pairs[pair_rows[p[i]] + pair_columns[p[i + 1]]]);
      i += 2;
    } else {
      *out++ = '?';
      ++i;
    }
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
