#include "score/record_form.h"

#include "text/cp932.h"

bool name_has_form(const score_entry& e) {
  // Byte 16 is NUL: a lead byte in byte 15 is a character cut in two.
  const std::string_view text = field_text(e.name);
  if (text.empty()) return false;
  bool fine = true;
  cp932::walk(text, [&fine](cp932::place at) {
    const cp932::step s = cp932::step_at(at);
    if (!s.mapped || s.c < 0x20) fine = false;
    return s.stored;
  });
  return fine;
}
