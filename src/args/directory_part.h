#ifndef TARVO_ARGS_DIRECTORY_PART_H
#define TARVO_ARGS_DIRECTORY_PART_H

#include <cstddef>

#include "text/text_form.h"

// The last occurrence of byte b in the NUL-terminated text that is not the
// second byte of a Shift-JIS double-byte character, or null.
const char* sjis_strrchr(const char* text, char b);

// The length of the directory part of a pattern: up to and including its
// last backslash or slash, or else its last colon; 0 when it has none. In
// Shift-JIS the second byte of a double-byte character is stepped over; in
// UTF-8 the bytes are taken one by one, since "/", "\" and ":" are never
// part of a UTF-8 character.
std::size_t directory_part_length(const char* pattern,
                                  text_form form = text_form::sjis);

#endif
