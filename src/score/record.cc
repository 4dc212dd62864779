#include "score/record.h"

#include <algorithm>

namespace {

// Offsets in the plain record. The score is split: its low byte sits before
// the three time bytes, its high byte after them.
constexpr std::size_t key_at = 0;
constexpr std::size_t name_at = 1;
constexpr std::size_t name_bytes = 16;
constexpr std::size_t score_low_at = 17;
constexpr std::size_t time_at = 18;
constexpr std::size_t score_high_at = 21;
constexpr std::size_t date_at = 22;
constexpr std::size_t date_bytes = 9;
constexpr std::size_t checksum_at = 31;

}  // namespace

record scramble_record(const record& plain) {
  record stored;
  stored[0] = plain[0];
  for (std::size_t i = 1; i < record_size; ++i)
    stored[i] = static_cast<std::uint8_t>(plain[i] ^ stored[i - 1]);
  return stored;
}

record unscramble_record(const record& stored) {
  record plain;
  plain[0] = stored[0];
  for (std::size_t i = 1; i < record_size; ++i)
    plain[i] = static_cast<std::uint8_t>(stored[i] ^ stored[i - 1]);
  return plain;
}

std::uint8_t record_checksum(const record& plain) {
  unsigned sum = 0;
  for (std::size_t i = 0; i < checksum_at; ++i) sum += plain[i];
  return static_cast<std::uint8_t>(sum);
}

record plain_record(const score_entry& entry, std::uint8_t key) {
  record plain{};
  plain[key_at] = key;
  std::copy_n(entry.name.begin(), name_bytes, plain.begin() + name_at);
  const auto score = static_cast<std::uint16_t>(entry.score);
  const auto time = static_cast<std::uint32_t>(entry.time);
  plain[score_low_at] = static_cast<std::uint8_t>(score);
  plain[score_high_at] = static_cast<std::uint8_t>(score >> 8);
  plain[time_at] = static_cast<std::uint8_t>(time);
  plain[time_at + 1] = static_cast<std::uint8_t>(time >> 8);
  plain[time_at + 2] = static_cast<std::uint8_t>(time >> 16);
  std::copy_n(entry.date.begin(), date_bytes, plain.begin() + date_at);
  plain[checksum_at] = record_checksum(plain);
  return plain;
}

score_entry entry_from_record(const record& plain) {
  score_entry entry{};
  std::copy_n(plain.begin() + name_at, name_bytes, entry.name.begin());
  entry.score = static_cast<std::int16_t>(plain[score_high_at] << 8 |
                                          plain[score_low_at]);
  entry.time =
      plain[time_at + 2] << 16 | plain[time_at + 1] << 8 | plain[time_at];
  std::copy_n(plain.begin() + date_at, date_bytes, entry.date.begin());
  return entry;
}
