/*
 * Builds the stored form of an entry in two steps: plain_record lays out the fields and adds the
 * checksum, then scramble_record chains the bytes. The order matters because the checksum is taken
 * over plain bytes.
 */
#include "score/record.h"

#include <algorithm>

using namespace record_layout;

record scramble_record(const record& plain) {
  record stored;
  stored[0] = plain[0];
  // Runs forward, as each step needs the stored byte just written: plain 1, 2, 3 becomes 1, 3, 0.
  for (std::size_t i = 1; i < record_size; ++i)
    stored[i] = static_cast<std::uint8_t>(plain[i] ^ stored[i - 1]);
  return stored;
}

record plain_record(const score_entry& entry, std::uint8_t key) {
  record plain{};
  plain[key_at] = key;
  std::copy_n(entry.name.begin(), name_bytes, plain.begin() + name_at);
  const auto score = static_cast<std::uint16_t>(entry.score);
  const auto time = static_cast<std::uint32_t>(entry.time);
  // A score of 702 (0x02BE) puts 0xBE in byte 17 and 0x02 in byte 21.
  plain[score_low_at] = static_cast<std::uint8_t>(score);
  plain[score_high_at] = static_cast<std::uint8_t>(score >> 8);
  plain[time_at] = static_cast<std::uint8_t>(time);
  plain[time_at + 1] = static_cast<std::uint8_t>(time >> 8);
  // Three bytes hold times up to 16,777,215; higher bits are not stored.
  plain[time_at + 2] = static_cast<std::uint8_t>(time >> 16);
  std::copy_n(entry.date.begin(), date_bytes, plain.begin() + date_at);
  // Comes last, since it sums the bytes filled in above.
  plain[checksum_at] = record_checksum(plain);
  return plain;
}
