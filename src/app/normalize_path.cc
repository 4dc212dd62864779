/*
 * Makes paths uniform for display, working on a copy or directly in the output buffer.
 */
#include "app/normalize_path.h"

#include "text/shown_byte.h"

namespace {

// Rewrites the bytes of a path in place, as normalize_path describes.
void normalize_bytes(char* p, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    char& c = p[i];
    if (is_sjis_lead_byte(static_cast<unsigned char>(c))) {
      // Steps over the second byte as well: in 0x95 0x5C 0x5C only the last byte becomes "/".
      // After a lead byte at the very end the loop simply stops.
      ++i;
      continue;
    }
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c == '\\') c = '/';
  }
}

}  // namespace

std::string normalize_path(std::string_view path) {
  std::string p(path);
  normalize_bytes(p.data(), p.size());
  return p;
}

void append_shown_path(text_buffer& out, std::string_view path) {
  char* at = out.room(path.size());
  // One byte in, one byte out, so the room asked for fits exactly.
  for (std::size_t i = 0; i < path.size(); ++i) at[i] = shown_byte(path[i]);
  normalize_bytes(at, path.size());
  out.commit(at + path.size());
}
