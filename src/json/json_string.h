// Texts as JSON strings (RFC 8259), in UTF-8 whatever the locale. JSON is
// data, not a terminal: nothing is shown as "?"; control characters are
// kept, escaped, and what cannot be decoded is U+FFFD.
#ifndef TARVO_JSON_JSON_STRING_H
#define TARVO_JSON_JSON_STRING_H

#include <cstddef>
#include <string_view>

#include "text/text_buffer.h"

// At most this many bytes of a JSON string come from one stored byte.
inline constexpr std::size_t json_per_stored_byte = 6;

// Writes the CP932 bytes of a field (its terminator not included) as the
// inside of a JSON string at `out`, which has room for json_per_stored_byte
// bytes per stored byte; returns the end. A pair CP932 maps is its
// character, the user-defined area included (Unicode's private use area,
// as iconv gives it); a pair or a byte it does not map, and a lead byte
// with no trail byte after it, are one U+FFFD each.
char* put_json_cp932(char* out, std::string_view field);

// The same, and whether the import writes the field's bytes again from that
// text (imports_as_stored).
struct json_text_end {
  char* end;
  bool written_back;
};
json_text_end put_json_cp932_checked(char* out, std::string_view field);

// Whether the import (store_text, json/import_fields.h) writes `stored`, a
// field's bytes up to its terminator, again from the text it exports: it
// is not empty, and each character is mapped, no control character, and in
// the form the table gives it (written_back, json/exported_text.h). Where
// it does not, the document gives the bytes beside the text.
bool imports_as_stored(std::string_view stored);

// Appends the bytes, read as UTF-8, as a whole JSON string, quotes
// included: each byte that is no part of well-formed UTF-8 is one U+FFFD.
void append_json_utf8(text_buffer& out, std::string_view bytes);

#endif
