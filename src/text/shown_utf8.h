// Stored bytes shown on a UTF-8 terminal. Names and dates are CP932 and are
// converted a field at a time, one display column for each stored byte, so
// that the listing's columns stay where they are; paths are the locale's
// own bytes and are only made safe.
#ifndef TARVO_TEXT_SHOWN_UTF8_H
#define TARVO_TEXT_SHOWN_UTF8_H

#include <cstddef>
#include <string_view>

#include "text/text_buffer.h"

// At most this many bytes of UTF-8 come from one stored byte.
inline constexpr std::size_t utf8_per_stored_byte = 3;

// Writes the CP932 bytes of one field (its terminator not included) as
// UTF-8 at `out`, which has room for utf8_per_stored_byte bytes per stored
// byte and one more; returns the end. A mapped pair shows as its character;
// a pair of the user-defined area, or one that CP932 leaves unmapped, as
// "??"; a lead byte without a trail byte after it as "?"; half-width
// katakana as themselves; control bytes and the bytes CP932 does not use
// alone (0x80, 0xA0, 0xFD-0xFF) as "?".
char* put_shown_cp932(char* out, std::string_view field);

// Appends the path with each control byte (C0, DEL, and the two bytes of a
// C1 control), and each byte that is no part of well-formed UTF-8, as "?".
// With `normalized`, ASCII capitals become small and "\" becomes "/".
void append_shown_utf8_path(text_buffer& out, std::string_view path,
                            bool normalized);

// The length of the character at the start of `path` when the path shows it
// as it is, or 0 when its first byte shows as "?"; 0 for an empty path.
std::size_t utf8_shown_length(std::string_view path);

#endif
