/*
 * Fills a slot of the name cache when its key does not match.
 */
#include "text/shown_names.h"

#include <cstring>

void shown_names::convert(slot& s, const key_bytes& key, const char* name) {
  std::size_t stored = 0;
  while (stored < width && name[stored] != '\0') ++stored;
  char* end = put_shown_cp932(s.text.data(), {name, stored});
  std::memset(end, ' ', width - stored);
  // An empty name gives 16 blanks, so a filled slot never has the unused size 0.
  s.size = static_cast<std::uint8_t>(end - s.text.data() + width - stored);
  s.key = key;
}
