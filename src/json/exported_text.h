// The text of a stored field as the JSON document gives it, for telling
// whether a document's text is what a field exports.
#ifndef TARVO_JSON_EXPORTED_TEXT_H
#define TARVO_JSON_EXPORTED_TEXT_H

#include <string>
#include <string_view>

#include "text/cp932.h"
#include "text/cp932_encode_table.h"

// The character a step of the CP932 walk exports: its own, the user-defined
// area's included (Unicode's private use area, as iconv gives it), or
// U+FFFD for bytes CP932 does not map. put_json_cp932 writes these.
constexpr char32_t exported_character(const cp932::step& s) {
  return s.mapped ? s.c : 0xfffd;
}

// A control character, which the import refuses; not DEL: a score file
// may hold DEL, and its export shows it, so that it comes back.
constexpr bool is_refused_control(char32_t c) {
  return c < 0x20 || (c >= 0x80 && c <= 0x9f);
}

// For each place of the CP932 walk, whether the import (store_text,
// json/import_fields.h) writes its bytes again from the character they
// export: it is mapped, no control character, and those bytes are the form
// the table gives it, not another form of the same character (the IBM or
// NEC-selected code of one both have). Made from the table's side, once a
// character, so that it is cheap enough for any compiler at compile time.
constexpr cp932::step_table<bool> written_back_table() {
  cp932::step_table<bool> t{};
  for (unsigned b = 0x20; b < 0x80; ++b) t.entries[b] = true;
  for (const cp932::encoded_char& e : cp932::encode_table) {
    if (is_refused_control(e.c)) continue;
    const bool one = e.bytes < 0x100;
    const auto first = static_cast<unsigned char>(one ? e.bytes : e.bytes >> 8);
    const auto second = static_cast<unsigned char>(e.bytes & 0xff);
    const unsigned row = cp932::lead_rows[first];
    // A byte alone is no lead byte, and a pair begins with one.
    if (one != (row == 0)) continue;
    const unsigned char next = one ? 0 : second;
    const cp932::place at = {first, row, next};
    const cp932::step s = cp932::step_at(at);
    if (s.mapped && s.c == e.c && s.stored == (one ? 1 : 2))
      t.entries[one ? first : row * 256 + second] = true;
  }
  return t;
}

// The characters that put_json_cp932 writes for the field (its terminator
// not included), in UTF-8 and unescaped: a mapped pair is its character, an
// unmapped pair or byte, and a lead byte with no trail byte after it, is
// U+FFFD; control characters are themselves.
std::string exported_text(std::string_view field);

#endif
