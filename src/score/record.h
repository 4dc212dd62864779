// One 32-byte record of a score file: its plain layout, the exclusive-or
// chain that scrambles it on disk, and its checksum.
#ifndef TARVO_SCORE_RECORD_H
#define TARVO_SCORE_RECORD_H

#include <array>
#include <cstddef>
#include <cstdint>

#include "score/score_entry.h"

inline constexpr std::size_t record_size = 32;

using record = std::array<std::uint8_t, record_size>;

// Byte i becomes byte i XOR the already scrambled byte i-1; byte 0 stays.
record scramble_record(const record& plain);
// Plain byte i is stored byte i XOR stored byte i-1; byte 0 stays.
record unscramble_record(const record& stored);

// The sum of bytes 0 to 30, modulo 256; it belongs in byte 31.
std::uint8_t record_checksum(const record& plain);

// The plain record of an entry, with the given key byte and its checksum.
record plain_record(const score_entry& entry, std::uint8_t key);
// The entry a valid plain record holds. Name byte 16 and date byte 9 are NUL.
score_entry entry_from_record(const record& plain);

#endif
