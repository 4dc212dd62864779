// The text of a stored field as the JSON document gives it, for telling
// whether a document's text is what a field exports.
#ifndef TARVO_JSON_EXPORTED_TEXT_H
#define TARVO_JSON_EXPORTED_TEXT_H

#include <string>
#include <string_view>

#include "text/cp932.h"

// The character a step of the CP932 walk exports: its own, the user-defined
// area's included (Unicode's private use area, as iconv gives it), or
// U+FFFD for bytes CP932 does not map. put_json_cp932 writes these.
constexpr char32_t exported_character(const cp932::step& s) {
  return s.mapped ? s.c : 0xfffd;
}

// The characters that put_json_cp932 writes for the field (its terminator
// not included), in UTF-8 and unescaped: a mapped pair is its character, an
// unmapped pair or byte, and a lead byte with no trail byte after it, is
// U+FFFD; control characters are themselves.
std::string exported_text(std::string_view field);

#endif
