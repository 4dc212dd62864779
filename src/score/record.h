// One 32-byte record of a score file: its plain layout, the exclusive-or
// chain that scrambles it on disk, and its checksum.
#ifndef TARVO_SCORE_RECORD_H
#define TARVO_SCORE_RECORD_H

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "score/score_entry.h"

inline constexpr std::size_t record_size = 32;

using record = std::array<std::uint8_t, record_size>;

// Offsets in the plain record. The score is split: its low byte sits before
// the three time bytes, its high byte after them.
namespace record_layout {
inline constexpr std::size_t key_at = 0;
inline constexpr std::size_t name_at = 1;
inline constexpr std::size_t name_bytes = 16;
inline constexpr std::size_t score_low_at = 17;
inline constexpr std::size_t time_at = 18;
inline constexpr std::size_t score_high_at = 21;
inline constexpr std::size_t date_at = 22;
inline constexpr std::size_t date_bytes = 9;
inline constexpr std::size_t checksum_at = 31;
}  // namespace record_layout

// Byte i becomes byte i XOR the already scrambled byte i-1; byte 0 stays.
record scramble_record(const record& plain);

// The plain record of an entry, with the given key byte and its checksum.
record plain_record(const score_entry& entry, std::uint8_t key);

// Reading runs once per record of every file, so these three are inline;
// their loops have no dependence between bytes, so that the compiler does
// them a vector at a time.

// Plain byte i is stored byte i XOR stored byte i-1; byte 0 stays.
inline record unscramble_record(const record& stored) {
  record before{};  // byte i-1 of the stored form, 0 before byte 0
  std::copy_n(stored.begin(), record_size - 1, before.begin() + 1);
  record plain;
  for (std::size_t i = 0; i < record_size; ++i)
    plain[i] = static_cast<std::uint8_t>(stored[i] ^ before[i]);
  return plain;
}

// The sum of bytes 0 to 30, modulo 256; it belongs in byte 31.
inline std::uint8_t record_checksum(const record& plain) {
  std::uint8_t sum = 0;
  for (std::size_t i = 0; i < record_size; ++i)
    sum = static_cast<std::uint8_t>(sum + plain[i]);
  return static_cast<std::uint8_t>(sum - plain[record_layout::checksum_at]);
}

// Writes the entry a valid plain record holds into `entry`, every field of
// it, in place: the decoding fills a book this way, without a copy between.
// Name byte 16 and date byte 9 are NUL.
inline void read_entry(const record& plain, score_entry& entry) {
  using namespace record_layout;
  std::memcpy(entry.name.data(), plain.data() + name_at, name_bytes);
  entry.name[name_bytes] = '\0';
  // Bytes 17 to 21 as one number, byte 17 lowest: the score's low byte, the
  // three time bytes, the score's high byte.
  std::uint64_t middle = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&middle, plain.data() + score_low_at, sizeof middle);
  } else {
    for (std::size_t i = score_high_at + 1; i-- > score_low_at;)
      middle = middle << 8 | plain[i];
  }
  entry.score =
      static_cast<std::int16_t>((middle >> 24 & 0xff00) | (middle & 0xff));
  entry.time = static_cast<std::int32_t>(middle >> 8 & 0xffffff);
  std::memcpy(entry.date.data(), plain.data() + date_at, date_bytes);
  entry.date[date_bytes] = '\0';
}

inline score_entry entry_from_record(const record& plain) {
  score_entry entry{};
  read_entry(plain, entry);
  return entry;
}

#endif
