#ifndef TARVO_TEXT_SHOWN_PATH_H
#define TARVO_TEXT_SHOWN_PATH_H

#include <string>
#include <string_view>

#include "text/text_buffer.h"
#include "text/text_form.h"

// The path as the runs show it: ASCII capitals made small and "\" made "/",
// stepping over both bytes of each Shift-JIS double-byte character so that a
// second byte 0x5C stays as it is.
std::string normalize_path(std::string_view path);

// Appends the path as the runs show it. In Shift-JIS: normalized, and with
// each control byte shown as "?" (see shown_byte.h). In UTF-8 the path is
// the locale's own bytes: normalized a byte at a time, with control bytes
// and bytes that are no part of well-formed UTF-8 shown as "?".
void append_shown_path(text_buffer& out, std::string_view path,
                       text_form form = text_form::sjis);

// Appends the path as given, with the same bytes shown as "?" but nothing
// normalized.
void append_safe_path(text_buffer& out, std::string_view path, text_form form);

// How many bytes from the start of `path` append_safe_path shows as they
// are: the length of a character shown as itself, or 0 when the first byte
// shows as "?" (or the path is empty).
std::size_t shown_as_given(std::string_view path, text_form form);

#endif
