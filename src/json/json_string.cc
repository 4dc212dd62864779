#include "json/json_string.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "json/exported_text.h"
#include "text/cp932.h"
#include "text/utf8.h"

namespace {

constexpr char32_t replacement = 0xfffd;

// One character as it stands in a JSON string: up to six bytes, how many
// there are, and (for the CP932 tables) how many stored bytes it takes.
// In the CP932 tables, `size` has not_back set where the import does not
// write those stored bytes back from the character.
struct json_char {
  std::array<char, 6> bytes;
  std::uint8_t size;
  std::uint8_t stored;
};
constexpr std::uint8_t not_back = 0x80;
static_assert(sizeof(json_char) == 8);

constexpr json_char json_of(char32_t c, int stored) {
  json_char j{};
  j.stored = static_cast<std::uint8_t>(stored);
  char* p = j.bytes.data();
  if (c == '"' || c == '\\') {
    *p++ = '\\';
    *p++ = static_cast<char>(c);
  } else if (c < 0x20) {
    constexpr char hex[] = "0123456789abcdef";
    const char* shorts = "btnvfr";  // 0x08-0x0D; \v is no JSON escape
    if (c >= 0x08 && c <= 0x0d && c != 0x0b) {
      *p++ = '\\';
      *p++ = shorts[c - 0x08];
    } else {
      for (const char x : {'\\', 'u', '0', '0'}) *p++ = x;
      *p++ = hex[c >> 4];
      *p++ = hex[c & 0x0f];
    }
  } else {
    p = put_utf8(p, c);
  }
  j.size = static_cast<std::uint8_t>(p - j.bytes.data());
  return j;
}

// Each place of the CP932 walk as it stands in a JSON string, and then
// marked where the import does not write its bytes back: three constants,
// each within the steps a compiler allows one.
constexpr auto json_places =
    cp932::make_step_table<json_char>([](const cp932::step& s) {
      return json_of(exported_character(s), s.stored);
    });
constexpr cp932::step_table<bool> written_back_places = written_back_table();
constexpr auto json_table = [] {
  cp932::step_table<json_char> t = json_places;
  const bool* back = written_back_places.entries.data();
  for (json_char& j : t.entries)
    if (!*back++) j.size |= not_back;
  return t;
}();

}  // namespace

char* put_json_cp932(char* out, std::string_view field) {
  return put_json_cp932_checked(out, field).end;
}

json_text_end put_json_cp932_checked(char* out, std::string_view field) {
  unsigned marks = 0;
  cp932::walk(field, [&out, &marks](cp932::place at) {
    const json_char& j = json_table[at];
    std::memcpy(out, j.bytes.data(), j.bytes.size());
    out += j.size & ~not_back;
    marks |= j.size;
    return j.stored;
  });
  return {out, (marks & not_back) == 0 && !field.empty()};
}

bool imports_as_stored(std::string_view stored) {
  unsigned marks = 0;
  cp932::walk(stored, [&marks](cp932::place at) {
    marks |= json_table[at].size;
    return json_table[at].stored;
  });
  return (marks & not_back) == 0 && !stored.empty();
}

void append_json_utf8(text_buffer& out, std::string_view bytes) {
  // U+FFFD is three bytes, an escape of a control byte six.
  char* at = out.room(bytes.size() * json_per_stored_byte + 2);
  char* p = at;
  *p++ = '"';
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t n = utf8_sequence_length(bytes.substr(i));
    if (n > 1) {
      std::memcpy(p, bytes.data() + i, n);
      p += n;
      i += n;
      continue;
    }
    const json_char j =
        json_of(n == 1 ? static_cast<unsigned char>(bytes[i]) : replacement, 1);
    std::memcpy(p, j.bytes.data(), j.size);
    p += j.size;
    ++i;
  }
  *p++ = '"';
  out.commit(p);
}
