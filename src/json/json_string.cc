#include "json/json_string.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "text/cp932.h"
#include "text/utf8.h"

namespace {

constexpr char32_t replacement = 0xfffd;

// One character as it stands in a JSON string: up to six bytes, how many
// there are, and (for the CP932 tables) how many stored bytes it takes.
struct json_char {
  std::array<char, 6> bytes;
  std::uint8_t size;
  std::uint8_t stored;
};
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

// Bytes that are no lead byte, one at a time.
constexpr auto json_singles = [] {
  std::array<json_char, 256> table{};
  for (int b = 0; b < 256; ++b) {
    const std::optional<char16_t> c =
        cp932::single(static_cast<unsigned char>(b));
    table[b] = json_of(c ? *c : replacement, 1);
  }
  return table;
}();

// A lead byte's row, by the byte after it.
constexpr auto json_after_lead = [] {
  constexpr std::size_t rows = cp932::lead_count;
  std::array<json_char, rows * 256> table{};
  for (std::size_t row = 0; row < rows; ++row) {
    for (int next = 0; next < 256; ++next) {
      json_char& j = table[row * 256 + static_cast<std::size_t>(next)];
      if (!is_sjis_trail_byte(static_cast<unsigned char>(next))) {
        j = json_of(replacement, 1);
        continue;
      }
      const char16_t c =
          cp932::pairs[row * cp932::trail_count +
                       cp932::trail_index(static_cast<unsigned char>(next))];
      j = json_of(c == 0 ? replacement : c, 2);
    }
  }
  return table;
}();

}  // namespace

char* put_json_cp932(char* out, std::string_view field) {
  const auto* p = reinterpret_cast<const unsigned char*>(field.data());
  const std::size_t n = field.size();
  for (std::size_t i = 0; i < n;) {
    const unsigned row = cp932::lead_rows[p[i]];
    const unsigned next = i + 1 < n ? p[i + 1] : 0;
    const json_char& j =
        row == 0 ? json_singles[p[i]] : json_after_lead[(row - 1) * 256 + next];
    std::memcpy(out, j.bytes.data(), j.bytes.size());
    out += j.size;
    i += j.stored;
  }
  return out;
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
