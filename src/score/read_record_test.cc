/*
 * Feeds 100,000 stored records to the reading functions and holds each to what unscramble_record
 * and record_checksum give for the same bytes. Even trials start from a well-formed record and odd
 * ones are random bytes, so both good and bad checksums are met. The seed is fixed, so a failing
 * trial fails again under the same number.
 */
#include "score/read_record.h"

#include <gtest/gtest.h>

#include <random>

#include "score/key_stream.h"

namespace {

TEST(ReadRecord, EveryImplementationAgrees) {
  std::mt19937 rng(2240);
  key_stream keys;
  for (int trial = 0; trial < 100000; ++trial) {
    record stored;
    if (trial % 2 == 0) {
      // A valid record, sometimes with one bit flipped.
      score_entry e{};
      for (int i = 0; i < 16; ++i) e.name[i] = static_cast<char>(rng());
      e.score = static_cast<std::int16_t>(rng());
      e.time = static_cast<std::int32_t>(rng() & 0xffffff);
      stored = scramble_record(plain_record(e, keys.next()));
      // Half of the well-formed records are altered, those of every fourth trial.
      if (trial % 4 == 0) stored[rng() % 32] ^= 1u << (rng() % 8);
    } else {
      for (std::uint8_t& b : stored) b = static_cast<std::uint8_t>(rng());
    }
    const record want = unscramble_record(stored);
    // Computed rather than assumed: a flipped bit in stored byte i, below 31, changes plain bytes
    // i and i+1, and the two changes can cancel in the sum.
    const bool valid = record_checksum(want) == want[31];
    record plain;
    ASSERT_EQ(read_record_portable(stored.data(), plain), valid);
    // The plain bytes must agree even when the checksum fails.
    ASSERT_EQ(plain, want);
#if defined(__SSE2__)
    ASSERT_EQ(read_record_sse2(stored.data(), plain), valid) << trial;
    ASSERT_EQ(plain, want) << trial;
#endif
    // The entry forms: the entry the record holds, or the one given kept.
    const score_entry kept = empty_entry;
    const score_entry expected = valid ? entry_from_record(want) : kept;
    score_entry entry = kept;
    ASSERT_EQ(read_entry_portable(stored.data(), entry), valid);
    ASSERT_EQ(entry, expected);
#if defined(__SSE2__)
    // Reset, since the portable call may have filled the entry; a write made despite a bad
    // checksum would otherwise go unnoticed.
    entry = kept;
    ASSERT_EQ(read_entry_sse2(stored.data(), entry), valid) << trial;
    ASSERT_EQ(entry, expected) << trial;
#endif
  }
}

}  // namespace
