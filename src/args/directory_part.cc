#include "args/directory_part.h"

#include "text/sjis_bytes.h"

const char* sjis_strrchr(const char* text, char b) {
  const char* last = nullptr;
  for (const char* p = text; *p != '\0';) {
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

std::size_t directory_part_length(const char* pattern) {
  const char* backslash = sjis_strrchr(pattern, '\\');
  const char* slash = sjis_strrchr(pattern, '/');
  const char* end = backslash;
  if (slash != nullptr && (end == nullptr || slash > end)) end = slash;
  if (end == nullptr) end = sjis_strrchr(pattern, ':');
  return end == nullptr ? 0 : static_cast<std::size_t>(end - pattern) + 1;
}
