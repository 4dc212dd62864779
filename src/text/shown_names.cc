#include "text/shown_names.h"

#include <cstring>

char* shown_names::put(char* out, const char* name) {
  std::array<std::uint64_t, 2> key;
  std::memcpy(key.data(), name, width);
  const std::uint64_t hash =
      (key[0] * 0x9e3779b97f4a7c15u) ^ (key[1] * 0xc2b2ae3d27d4eb4fu);
  slot& s = slots_[hash >> 58];
  if (s.size == 0 || s.key != key) {
    std::size_t stored = 0;
    while (stored < width && name[stored] != '\0') ++stored;
    char* end = put_shown_cp932(s.text.data(), {name, stored});
    std::memset(end, ' ', width - stored);
    s.size = static_cast<std::uint8_t>(end - s.text.data() + width - stored);
    s.key = key;
  }
  std::memcpy(out, s.text.data(), room);
  return out + s.size;
}
