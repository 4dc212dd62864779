// Names shown on a UTF-8 terminal, each converted once. A listing shows the
// same few players' names again and again, and converting a name costs
// several times what copying it does.
#ifndef TARVO_TEXT_SHOWN_NAMES_H
#define TARVO_TEXT_SHOWN_NAMES_H

#include <array>
#include <cstddef>
#include <cstdint>

#include "text/shown_utf8.h"

class shown_names {
 public:
  static constexpr std::size_t width = 16;  // columns, and stored bytes
  // The most a name can take: three bytes a column, one to spare.
  static constexpr std::size_t room = width * utf8_per_stored_byte + 1;

  // Writes the name (`width` stored bytes, ended early by a NUL) at `out` as
  // put_shown_cp932 shows it, then blanks to `width` columns; `out` has
  // `room` bytes. Returns the end.
  char* put(char* out, const char* name);

 private:
  struct slot {
    std::array<std::uint64_t, 2> key;  // the stored bytes
    std::uint8_t size;                 // of `text`; 0 while unused
    std::array<char, room> text;
  };
  static constexpr std::size_t slot_count = 64;

  std::array<slot, slot_count> slots_{};
};

#endif
