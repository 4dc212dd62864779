#ifndef TARVO_APP_NORMALIZE_PATH_H
#define TARVO_APP_NORMALIZE_PATH_H

#include <string>
#include <string_view>

#include "score/sjis_bytes.h"

// The path as the runs show it: ASCII capitals made small and "\" made "/",
// stepping over both bytes of each Shift-JIS double-byte character so that a
// second byte 0x5C stays as it is.
std::string normalize_path(std::string_view path);

#endif
