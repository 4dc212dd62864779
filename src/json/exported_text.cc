#include "json/exported_text.h"

#include "text/utf8.h"

std::string exported_text(std::string_view field) {
  std::string out(field.size() * 3, '\0');
  char* p = out.data();
  cp932::walk(field, [&p](cp932::place at) {
    const cp932::step s = cp932::step_at(at);
    p = put_utf8(p, exported_character(s));
    return s.stored;
  });
  out.resize(static_cast<std::size_t>(p - out.data()));
  return out;
}
