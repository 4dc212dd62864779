#include "score/score_codec.h"

#include <algorithm>
#include <cstring>

#include "score/record.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// What a file that stops or fails at rank r (0-based) of game g tells.
load_status fault_status(int g, int r, bool short_read) {
  if (g == 0 && r == 0) return load_status::not_score_file;
  if (short_read && r == 0) return load_status::old_version;
  return load_status::damaged;
}

// Unscrambles the record stored at `stored` into `plain` and tells whether
// its checksum holds. Every record of every file read comes through here, so
// with SSE2 the 32 bytes are done as two vectors.
bool read_record(const std::uint8_t* stored, record& plain) {
#if defined(__SSE2__)
  const auto* in = reinterpret_cast<const __m128i*>(stored);
  const __m128i low = _mm_loadu_si128(in);
  const __m128i high = _mm_loadu_si128(in + 1);
  // Byte i-1 of the stored form beside byte i; 0 beside byte 0.
  const __m128i low_before = _mm_slli_si128(low, 1);
  const __m128i high_before = _mm_loadu_si128(
      reinterpret_cast<const __m128i*>(stored + sizeof(__m128i) - 1));
  const __m128i plain_low = _mm_xor_si128(low, low_before);
  const __m128i plain_high = _mm_xor_si128(high, high_before);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(plain.data()), plain_low);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(plain.data() + 16), plain_high);
  // Sums of byte groups; all of them together less byte 31 is the checksum.
  const __m128i sums =
      _mm_add_epi64(_mm_sad_epu8(plain_low, _mm_setzero_si128()),
                    _mm_sad_epu8(plain_high, _mm_setzero_si128()));
  const unsigned sum =
      static_cast<unsigned>(_mm_cvtsi128_si32(sums)) +
      static_cast<unsigned>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
  const std::uint8_t checksum = plain[record_layout::checksum_at];
  return static_cast<std::uint8_t>(sum - checksum) == checksum;
#else
  record bytes;
  std::memcpy(bytes.data(), stored, record_size);
  plain = unscramble_record(bytes);
  return record_checksum(plain) == plain[record_layout::checksum_at];
#endif
}

// Reads records in file order up to the first that is missing or bad, and
// returns how many were good.
int decode_records(std::span<const std::uint8_t> bytes, score_book& book) {
  constexpr std::size_t all = std::size_t{game_count} * rank_count;
  const std::size_t whole = std::min(bytes.size() / record_size, all);
  std::size_t i = 0;
  for (game_table& table : book) {
    for (score_entry& entry : table) {
      if (i == whole) return static_cast<int>(i);
      record plain;
      if (!read_record(bytes.data() + i * record_size, plain))
        return static_cast<int>(i);
      entry = entry_from_record(plain);
      ++i;
    }
  }
  return static_cast<int>(i);
}

}  // namespace

load_status decode_score_book(std::span<const std::uint8_t> bytes,
                              score_book& book) {
  const int good = decode_records(bytes, book);
  for (int g = good / rank_count; g < game_count; ++g)
    for (int r = g == good / rank_count ? good % rank_count : 0; r < rank_count;
         ++r)
      book[g][r] = empty_entry;
  if (good == game_count * rank_count) return load_status::ok;
  const bool short_read =
      bytes.size() < static_cast<std::size_t>(good + 1) * record_size;
  return fault_status(good / rank_count, good % rank_count, short_read);
}

score_file_bytes encode_score_book(const score_book& book, key_stream& keys) {
  score_file_bytes bytes;
  auto out = bytes.begin();
  for (const game_table& table : book) {
    for (const score_entry& entry : table) {
      const record stored = scramble_record(plain_record(entry, keys.next()));
      out = std::copy(stored.begin(), stored.end(), out);
    }
  }
  return bytes;
}
