#include "text/shown_path.h"

#include "text/shown_byte.h"
#include "text/shown_utf8.h"
#include "text/sjis_bytes.h"

namespace {

// Rewrites the bytes of a path in place, as normalize_path describes.
void normalize_bytes(char* p, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    char& c = p[i];
    if (is_sjis_lead_byte(static_cast<unsigned char>(c))) {
      ++i;
      continue;
    }
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c == '\\') c = '/';
  }
}

char* put_shown_bytes(text_buffer& out, std::string_view path) {
  char* at = out.room(path.size());
  for (std::size_t i = 0; i < path.size(); ++i) at[i] = shown_byte(path[i]);
  return at;
}

}  // namespace

std::string normalize_path(std::string_view path) {
  std::string p(path);
  normalize_bytes(p.data(), p.size());
  return p;
}

void append_shown_path(text_buffer& out, std::string_view path,
                       text_form form) {
  if (form == text_form::utf8) {
    append_shown_utf8_path(out, path, true);
    return;
  }
  char* at = put_shown_bytes(out, path);
  normalize_bytes(at, path.size());
  out.commit(at + path.size());
}

void append_safe_path(text_buffer& out, std::string_view path, text_form form) {
  if (form == text_form::utf8) {
    append_shown_utf8_path(out, path, false);
    return;
  }
  out.commit(put_shown_bytes(out, path) + path.size());
}
