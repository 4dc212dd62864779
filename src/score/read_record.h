// Reading one stored record: unscrambling it and checking its checksum.
// Every record of every file read comes through here, so with SSE2 the 32
// bytes are done as two vectors; the portable forms are built everywhere,
// and tests hold the two to the same results.
#ifndef TARVO_SCORE_READ_RECORD_H
#define TARVO_SCORE_READ_RECORD_H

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
// Unscrambles the record at `stored` into its plain bytes 0-15 and 16-31;
// true when its checksum holds.
inline bool unscramble_sse2(const std::uint8_t* stored, __m128i& plain_low,
                            __m128i& plain_high) {
  const auto* in = reinterpret_cast<const __m128i*>(stored);
  const __m128i low = _mm_loadu_si128(in);
  const __m128i high = _mm_loadu_si128(in + 1);
  // Byte i-1 of the stored form beside byte i; 0 beside byte 0.
  const __m128i low_before = _mm_slli_si128(low, 1);
  const __m128i high_before =
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(stored + 15));
  plain_low = _mm_xor_si128(low, low_before);
  plain_high = _mm_xor_si128(high, high_before);
  // Sums of byte groups; all of them less byte 31 is the checksum.
  const __m128i sums =
      _mm_add_epi64(_mm_sad_epu8(plain_low, _mm_setzero_si128()),
                    _mm_sad_epu8(plain_high, _mm_setzero_si128()));
  const auto sum =
      static_cast<unsigned>(_mm_cvtsi128_si32(sums)) +
      static_cast<unsigned>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
  // Bytes 30 and 31 are the last lane of 16 bits, 31 its high half.
  const auto checksum =
      static_cast<std::uint8_t>(_mm_extract_epi16(plain_high, 7) >> 8);
  return static_cast<std::uint8_t>(sum - checksum) == checksum;
}

inline bool read_record_sse2(const std::uint8_t* stored, record& plain) {
  __m128i low;
  __m128i high;
  const bool valid = unscramble_sse2(stored, low, high);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(plain.data()), low);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(plain.data() + 16), high);
  return valid;
}

// As read_entry_portable, the fields taken from the vectors: a book is
// filled a record at a time, and the plain record need not be stored.
inline bool read_entry_sse2(const std::uint8_t* stored, score_entry& entry) {
  __m128i low;
  __m128i high;
  if (!unscramble_sse2(stored, low, high)) return false;
  // The name is plain bytes 1 to 16.
  const __m128i name =
      _mm_or_si128(_mm_srli_si128(low, 1), _mm_slli_si128(high, 15));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(entry.name.data()), name);
  entry.name[16] = '\0';
  // Bytes 16 to 23, byte 16 lowest: the score's low byte is byte 17, the
  // time bytes 18 to 20, the score's high byte 21 (see record_layout).
  std::uint64_t middle = 0;
  _mm_storel_epi64(reinterpret_cast<__m128i*>(&middle), high);
  entry.score =
      static_cast<std::int16_t>((middle >> 8 & 0xff) | (middle >> 32 & 0xff00));
  entry.time = static_cast<std::int32_t>(middle >> 16 & 0xffffff);
  // The date is bytes 22 to 30: eight from the vector moved down by six,
  // then byte 30, the low half of the last lane of 16 bits.
  _mm_storel_epi64(reinterpret_cast<__m128i*>(entry.date.data()),
                   _mm_srli_si128(high, 6));
  entry.date[8] = static_cast<char>(_mm_extract_epi16(high, 7) & 0xff);
  entry.date[9] = '\0';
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
