// Reading one stored record: unscrambling it and checking its checksum.
// Every record of every file read comes through here, so with SSE2 the 32
// bytes are done as two vectors; the portable form is built everywhere, and
// a test holds the two to the same result.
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

#if defined(__SSE2__)
inline bool read_record_sse2(const std::uint8_t* stored, record& plain) {
  const auto* in = reinterpret_cast<const __m128i*>(stored);
  const __m128i low = _mm_loadu_si128(in);
  const __m128i high = _mm_loadu_si128(in + 1);
  // Byte i-1 of the stored form beside byte i; 0 beside byte 0.
  const __m128i low_before = _mm_slli_si128(low, 1);
  const __m128i high_before =
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(stored + 15));
  const __m128i plain_low = _mm_xor_si128(low, low_before);
  const __m128i plain_high = _mm_xor_si128(high, high_before);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(plain.data()), plain_low);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(plain.data() + 16), plain_high);
  // Sums of byte groups; all of them less byte 31 is the checksum.
  const __m128i sums =
      _mm_add_epi64(_mm_sad_epu8(plain_low, _mm_setzero_si128()),
                    _mm_sad_epu8(plain_high, _mm_setzero_si128()));
  const auto sum =
      static_cast<unsigned>(_mm_cvtsi128_si32(sums)) +
      static_cast<unsigned>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
  const std::uint8_t checksum = plain[record_layout::checksum_at];
  return static_cast<std::uint8_t>(sum - checksum) == checksum;
}
#endif

inline bool read_record(const std::uint8_t* stored, record& plain) {
#if defined(__SSE2__)
  return read_record_sse2(stored, plain);
#else
  return read_record_portable(stored, plain);
#endif
}

#endif
