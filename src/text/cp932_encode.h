// Text to CP932, the reverse of the display's conversion, as glibc's iconv
// converts UTF-8 to CP932; the table is built into the program, which is
// static and loads no gconv module.
#ifndef TARVO_TEXT_CP932_ENCODE_H
#define TARVO_TEXT_CP932_ENCODE_H

#include <cstddef>

namespace cp932 {

// At most this many bytes come from one character.
inline constexpr std::size_t max_encoded = 2;

// Writes the CP932 bytes of `c` at `out` and returns how many there are, 1
// or 2; 0 when CP932 has no form for it. ASCII stays itself, control
// characters included; the private-use characters U+E000-U+E757 go back to
// the user-defined area (0xF040-0xF9FC). A few characters have a form that
// converts back to another (U+00A5 to 0x5C, U+2212 to the pair of U+FF0D),
// as iconv has it.
std::size_t encode(char32_t c, char* out);

}  // namespace cp932

#endif
