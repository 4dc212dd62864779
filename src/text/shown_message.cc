/*
 * Puts a message into the form of the run, replacing what cannot be shown one character at a time.
 */
#include "text/shown_message.h"

#include "text/cp932_encode.h"
#include "text/shown_utf8.h"
#include "text/utf8.h"

void append_shown_message(text_buffer& out, std::string_view utf8,
                          text_form form) {
  // False leaves capitals and backslashes alone, as a message is not a path to normalize.
  if (form == text_form::utf8)
    append_shown_utf8_path(out, utf8, false);
  else
    append_cp932_of_utf8(out, utf8, true);
}

void append_cp932_of_utf8(text_buffer& out, std::string_view utf8,
                          bool hide_controls) {
  char* const start = out.room(utf8.size());  // no character grows
  char* p = start;
  for (std::size_t i = 0; i < utf8.size();) {
    const std::size_t n = utf8_sequence_length(utf8.substr(i));
    const char32_t c = n == 0 ? U'?' : utf8_decode(utf8.substr(i), n);
    // A malformed byte is stepped over alone, so the loop always advances and a good sequence
    // after it is still found.
    i += n == 0 ? 1 : n;
    const bool control = c < 0x20 || (c >= 0x7f && c <= 0x9f);
    // Size 0 means a hidden control or a character CP932 cannot hold; both become one "?".
    const std::size_t size = hide_controls && control ? 0 : cp932::encode(c, p);
    if (size == 0)
      *p++ = '?';
    else
      p += size;
  }
  out.commit(p);
}
