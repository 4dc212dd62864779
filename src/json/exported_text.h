// The text of a stored field as the JSON document gives it, for telling
// whether a document's text is what a field exports.
#ifndef TARVO_JSON_EXPORTED_TEXT_H
#define TARVO_JSON_EXPORTED_TEXT_H

#include <string>
#include <string_view>

// The characters that put_json_cp932 writes for the field (its terminator
// not included), in UTF-8 and unescaped: a mapped pair is its character, an
// unmapped pair or byte, and a lead byte with no trail byte after it, is
// U+FFFD; control characters are themselves.
std::string exported_text(std::string_view field);

#endif
