/*
 * Copies text into the buffer byte for byte, so the output is as long as the input.
 */
#include "ranking/shown_text.h"

void append_shown(text_buffer& out, std::string_view bytes) {
  char* at = out.room(bytes.size());
  for (const char c : bytes) {
    // Unsigned, because where char is signed a byte from 0x80 up would compare as below 0x20.
    const auto b = static_cast<unsigned char>(c);
    *at++ = b < 0x20 || b == 0x7f ? '?' : c;
  }
  out.commit(at);
}
