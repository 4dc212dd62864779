#include "text/shown_utf8.h"

#include <cstdint>
#include <cstring>

#include "text/cp932.h"
#include "text/shown_byte.h"
#include "text/utf8.h"

namespace {

constexpr cp932::utf8_char question_marks(int n) {
  return {{'?', '?', '\0'}, static_cast<std::uint8_t>(n | n << 4)};
}

// Each place of the CP932 walk as shown: a mapped pair as its character; a
// pair of the user-defined area or an unmapped one as "??"; a lead byte
// without a trail byte after it, and a byte alone that CP932 does not map or
// that is a control, as "?".
constexpr auto shown_table =
    cp932::make_step_table<cp932::utf8_char>([](const cp932::step& s) {
      const bool control =
          s.c < 0x80 && shown_byte(static_cast<char>(s.c)) == '?';
      return !s.mapped || s.user_defined || control
                 ? question_marks(s.stored)
                 : cp932::utf8_char_of(s.c, s.stored);
    });

bool is_c1_control(std::string_view sequence) {
  return sequence.size() == 2 && sequence[0] == '\xc2' &&
         static_cast<unsigned char>(sequence[1]) < 0xa0;
}

}  // namespace

char* put_shown_cp932(char* out, std::string_view field) {
  cp932::walk(field, [&out](cp932::place at) {
    const cp932::utf8_char& s = shown_table[at];
    out = s.put(out);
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

std::size_t utf8_shown_length(std::string_view path) {
  const std::size_t n = utf8_sequence_length(path);
  if (n == 1) return shown_byte(path[0]) == path[0] ? 1 : 0;
  return is_c1_control(path.substr(0, n)) ? 0 : n;
}
