#include "json/exported_text.h"

#include "text/cp932.h"
#include "text/utf8.h"

std::string exported_text(std::string_view field) {
  constexpr char32_t replacement = 0xfffd;
  std::string out(field.size() * 3, '\0');
  char* p = out.data();
  const auto* b = reinterpret_cast<const unsigned char*>(field.data());
  for (std::size_t i = 0; i < field.size();) {
    if (cp932::lead_rows[b[i]] == 0) {
      const std::optional<char16_t> c = cp932::single(b[i++]);
      p = put_utf8(p, c ? *c : replacement);
      continue;
    }
    const unsigned char next = i + 1 < field.size() ? b[i + 1] : 0;
    if (!is_sjis_trail_byte(next)) {
      p = put_utf8(p, replacement);
      ++i;
      continue;
    }
    const char16_t c = cp932::pair(b[i], next);
    p = put_utf8(p, c == 0 ? replacement : c);
    i += 2;
  }
  out.resize(static_cast<std::size_t>(p - out.data()));
  return out;
}
