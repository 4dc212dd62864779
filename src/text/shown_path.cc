#include "text/shown_path.h"

#include <array>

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

// How each byte of a path shows in Shift-JIS, normalized; 0 for a lead
// byte, whose character the path loop steps over. Every run shows each of
// its paths, so a byte takes one look here.
constexpr auto sjis_path_bytes = [] {
  std::array<char, 256> table{};
  for (std::size_t b = 0; b < 256; ++b) {
    const auto c = static_cast<char>(b);
    table[b] = is_sjis_lead_byte(static_cast<unsigned char>(b)) ? '\0'
               : c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a')
               : c == '\\'            ? '/'
                                      : shown_byte(c);
  }
  return table;
}();

void append_shown_path(text_buffer& out, std::string_view path,
                       text_form form) {
  if (form == text_form::utf8) {
    append_shown_utf8_path(out, path, true);
    return;
  }
  // As put_shown_bytes, then normalize_bytes, in one pass.
  char* at = out.room(path.size());
  for (std::size_t i = 0; i < path.size(); ++i) {
    const char shown = sjis_path_bytes[static_cast<unsigned char>(path[i])];
    at[i] = shown;
    if (shown != '\0') [[likely]]
      continue;
    at[i] = path[i];
    if (i + 1 < path.size()) {
      ++i;
      at[i] = shown_byte(path[i]);
    }
  }
  out.commit(at + path.size());
}

void append_safe_path(text_buffer& out, std::string_view path, text_form form) {
  if (form == text_form::utf8) {
    append_shown_utf8_path(out, path, false);
    return;
  }
  out.commit(put_shown_bytes(out, path) + path.size());
}

std::size_t shown_as_given(std::string_view path, text_form form) {
  if (form == text_form::utf8) return utf8_shown_length(path);
  return !path.empty() && shown_byte(path[0]) == path[0] ? 1 : 0;
}
