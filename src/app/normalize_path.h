#ifndef TARVO_APP_NORMALIZE_PATH_H
#define TARVO_APP_NORMALIZE_PATH_H

#include <string>
#include <string_view>

#include "text/text_buffer.h"
#include "text/sjis_bytes.h"

// The path as the runs show it: ASCII capitals made small and "\" made "/",
// stepping over both bytes of each Shift-JIS double-byte character so that a
// second byte 0x5C stays as it is.
std::string normalize_path(std::string_view path);

// Appends the path as the runs show it: normalized, and with each control
// byte shown as "?" (see shown_byte.h).
void append_shown_path(text_buffer& out, std::string_view path);

#endif
