/*
 * Finds the end of a directory part as the later of the last backslash and the last slash; the
 * colon is looked up just when both are missing, so "a:b/c:*" gives "a:b/".
 */
#include "args/directory_part.h"

#include <cstring>

#include "text/sjis_bytes.h"

const char* sjis_strrchr(const char* text, char b) {
  const char* last = nullptr;
  for (const char* p = text; *p != '\0';) {
    // p[1] can be the closing NUL, which is no trail byte, so the scan cannot step past the end.
    if (is_sjis_lead_byte(static_cast<unsigned char>(p[0])) &&
        is_sjis_trail_byte(static_cast<unsigned char>(p[1]))) {
      p += 2;
      continue;
    }
    if (*p == b) last = p;
    ++p;
  }
  return last;
}

std::size_t directory_part_length(const char* pattern, text_form form) {
  using finder = const char* (*)(const char*, char);
  const finder last = form == text_form::sjis
                          ? sjis_strrchr
                          : [](const char* text, char b) -> const char* {
    return std::strrchr(text, b);
  };
  const char* backslash = last(pattern, '\\');
  const char* slash = last(pattern, '/');
  const char* end = backslash;
  if (slash != nullptr && (end == nullptr || slash > end)) end = slash;
  if (end == nullptr) end = last(pattern, ':');
  return end == nullptr ? 0 : static_cast<std::size_t>(end - pattern) + 1;
}
