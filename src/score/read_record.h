// Reading one stored record: unscrambling it and checking its checksum.
// Every record of every file read comes through here, so with SSE2 the 32
// bytes are done as two vectors; the portable forms are built everywhere,
// and tests hold the two to the same results.
#ifndef TARVO_SCORE_READ_RECORD_H
#define TARVO_SCORE_READ_RECORD_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "score/record.h"

// Unscrambles the record stored at `stored` into `plain`; true when its
// checksum holds.
inline bool read_record_portable(const std::uint8_t* stored, record& plain) {
  record bytes;
  std::memcpy(bytes.data(), stored, record_size);
  plain = unscramble_record(bytes);
  return record_checksum(plain) == plain[record_layout::checksum_at];
}

// The entry of the record stored at `stored`, written into `entry` only
// when its checksum holds; true then.
inline bool read_entry_portable(const std::uint8_t* stored,
                                score_entry& entry) {
  record plain;
  if (!read_record_portable(stored, plain)) return false;
  read_entry(plain, entry);
  return true;
}

#if defined(__SSE2__)
// Unscrambles the record at `stored` into two vectors of its plain bytes:
// 1 to 16, which are the name, and 16 to 31; byte 0 is stored as it is.
// True when the checksum holds.
inline bool unscramble_sse2(const std::uint8_t* stored, __m128i& name,
                            __m128i& high) {
  // Plain byte i is stored byte i XOR stored byte i-1: two loads a byte
  // apart give sixteen of them.
  const auto at = [stored](std::size_t i) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(stored + i));
  };
  name = _mm_xor_si128(at(1), at(0));
  high = _mm_xor_si128(at(16), at(15));
  // Bytes 0 to 30 are byte 0, the name, and lanes 1 to 14 of `high`.
  const __m128i lanes_1_to_14 = _mm_set_epi8(0, -1, -1, -1, -1, -1, -1, -1, -1,
                                             -1, -1, -1, -1, -1, -1, 0);
  const __m128i sums =
      _mm_sad_epu8(_mm_add_epi8(name, _mm_and_si128(high, lanes_1_to_14)),
                   _mm_setzero_si128());
  const auto sum =
      stored[0] + static_cast<unsigned>(_mm_cvtsi128_si32(sums)) +
      static_cast<unsigned>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
  // Bytes 30 and 31 are the last lane of 16 bits, 31 its high half.
  const auto checksum =
      static_cast<std::uint8_t>(_mm_extract_epi16(high, 7) >> 8);
  return static_cast<std::uint8_t>(sum) == checksum;
}

inline bool read_record_sse2(const std::uint8_t* stored, record& plain) {
  __m128i name;
  __m128i high;
  const bool valid = unscramble_sse2(stored, name, high);
  plain[0] = stored[0];
  _mm_storeu_si128(reinterpret_cast<__m128i*>(plain.data() + 1), name);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(plain.data() + 16), high);
  return valid;
}

// As read_entry_portable, the fields taken from the vectors: a book is
// filled a record at a time, and the plain record need not be stored.
inline bool read_entry_sse2(const std::uint8_t* stored, score_entry& entry) {
  __m128i name;
  __m128i high;
  if (!unscramble_sse2(stored, name, high)) return false;
  _mm_storeu_si128(reinterpret_cast<__m128i*>(entry.name.data()), name);
  entry.name[16] = '\0';
  // The score's low byte is byte 17, its high byte 21 (see record_layout):
  // the high bytes of the first and the third lane of 16 bits, side by
  // side once the lanes are moved down a byte, the third beside the
  // first, and packed to bytes.
  const __m128i odd_bytes = _mm_srli_epi16(high, 8);
  const __m128i score_bytes = _mm_packus_epi16(
      _mm_shufflelo_epi16(odd_bytes, _MM_SHUFFLE(3, 3, 2, 0)), odd_bytes);
  entry.score = static_cast<std::int16_t>(_mm_cvtsi128_si32(score_bytes));
  // The time, the date and their NULs in one store: from the time on, the
  // entry is the three time bytes, a NUL, the nine date bytes, a NUL and
  // its padding; the plain record from byte 18 on is the same bytes but
  // for the score's high byte and the checksum, cleared here.
  static_assert(offsetof(score_entry, date) ==
                    offsetof(score_entry, time) + 4 &&
                offsetof(score_entry, time) + 16 <= sizeof(score_entry));
  const __m128i time_and_date = _mm_and_si128(
      _mm_srli_si128(high, 2),
      _mm_set_epi8(0, 0, 0, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, -1, -1, -1));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(reinterpret_cast<char*>(&entry) +
                                              offsetof(score_entry, time)),
                   time_and_date);
  return true;
}
#endif

inline bool read_stored_entry(const std::uint8_t* stored, score_entry& entry) {
#if defined(__SSE2__)
  return read_entry_sse2(stored, entry);
#else
  return read_entry_portable(stored, entry);
#endif
}

#endif
