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

// Each place of the CP932 walk as shown: a mapped pair as its character; a
// pair of the user-defined area or an unmapped one as "??"; a lead byte
// without a trail byte after it, and a byte alone that CP932 does not map or
// that is a control, as "?".
constexpr auto shown_table =
    cp932::make_step_table<shown_char>([](const cp932::step& s) {
      const bool control =
          s.c < 0x80 && shown_byte(static_cast<char>(s.c)) == '?';
      return !s.mapped || s.user_defined || control ? question_marks(s.stored)
                                                    : shown_as(s.c, s.stored);
    });

bool is_c1_control(std::string_view sequence) {
  return sequence.size() == 2 && sequence[0] == '\xc2' &&
         static_cast<unsigned char>(sequence[1]) < 0xa0;
}

}  // namespace

char* put_shown_cp932(char* out, std::string_view field) {
  cp932::walk(field, [&out](cp932::place at) {
    const shown_char s = shown_table[at];
    std::memcpy(out, &s, sizeof s);
    out += s.size();
    return s.stored();
  });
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
