// Names shown on a UTF-8 terminal, each converted once. A listing shows the
// same few players' names again and again, and converting a name costs
// several times what copying it does.
#ifndef TARVO_TEXT_SHOWN_NAMES_H
#define TARVO_TEXT_SHOWN_NAMES_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "text/shown_utf8.h"

class shown_names {
 public:
  static constexpr std::size_t width = 16;  // columns, and stored bytes
  // The most a name can take: three bytes a column, one to spare.
  static constexpr std::size_t room = width * utf8_per_stored_byte + 1;

  // Writes the name (`width` stored bytes, ended early by a NUL) at `out` as
  // put_shown_cp932 shows it, then blanks to `width` columns; `out` has
  // `room` bytes. Returns the end. Inlined: nearly every name is one seen
  // before, and then the copy is all the work.
  [[gnu::always_inline]] char* put(char* out, const char* name) {
    key_bytes key;
    std::memcpy(key.data(), name, width);
    const std::uint64_t hash =
        (key[0] * 0x9e3779b97f4a7c15u) ^ (key[1] * 0xc2b2ae3d27d4eb4fu);
    slot& s = slots_[hash >> 58];
    if (s.size == 0 || s.key != key) convert(s, key, name);
    std::memcpy(out, s.text.data(), room);
    return out + s.size;
  }

 private:
  using key_bytes = std::array<std::uint64_t, 2>;  // the stored bytes
  struct slot {
    key_bytes key;
    std::uint8_t size;  // of `text`; 0 while unused
    std::array<char, room> text;
  };
  static constexpr std::size_t slot_count = 64;

  // Puts the name's text in the slot, in place of what it held.
  [[gnu::noinline]] static void convert(slot& s, const key_bytes& key,
                                        const char* name);

  std::array<slot, slot_count> slots_{};
};

#endif
