#include "json/exported_text.h"

namespace {

// Each place of the CP932 walk as the character it exports, in UTF-8.
constexpr auto exported_table =
    cp932::make_step_table<cp932::utf8_char>([](const cp932::step& s) {
      return cp932::utf8_char_of(exported_character(s), s.stored);
    });

}  // namespace

std::string exported_text(std::string_view field) {
  // Three bytes for each stored one, and room for the last four-byte copy.
  std::string out(field.size() * 3 + 1, '\0');
  char* p = out.data();
  cp932::walk(field, [&p](cp932::place at) {
    const cp932::utf8_char& u = exported_table[at];
    p = u.put(p);
    return u.stored();
  });
  out.resize(static_cast<std::size_t>(p - out.data()));
  return out;
}
