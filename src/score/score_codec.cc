/*
 * Converts between a book and the bytes of its file. Decoding first counts the good records up to
 * the first fault, and that count then decides which places are emptied, what extent is reported
 * and which status is returned. Encoding walks the book in the same order and takes one key per
 * record, so the bytes depend on where the caller's key stream stands.
 */
#include "score/score_codec.h"

#include <algorithm>
#include <cstring>

#include "score/read_record.h"
#include "score/record.h"

namespace {

// What a file that stops or fails at rank r (0-based) of game g tells.
load_status fault_status(int g, int r, bool short_read) {
  // Tested first, because an empty file is also a short read at rank 0.
  if (g == 0 && r == 0) return load_status::not_score_file;
  // A partial record after the boundary still counts as short: with 10 good records, 320 to 351
  // bytes give old_version, while 352 with a bad 11th record give damaged.
  if (short_read && r == 0) return load_status::old_version;
  return load_status::damaged;
}

// Reads records in file order up to the first that is missing or bad, and
// returns how many were good.
int decode_records(std::span<const std::uint8_t> bytes, score_book& book) {
  constexpr std::size_t all = std::size_t{game_count} * rank_count;
  const std::size_t whole = std::min(bytes.size() / record_size, all);
  std::size_t i = 0;
  for (game_table& table : book) {
    for (score_entry& entry : table) {
      // Checked before reading, so that a partial record at the end is never read past the bytes
      // given.
      if (i == whole) return static_cast<int>(i);
      if (!read_stored_entry(bytes.data() + i * record_size, entry))
        return static_cast<int>(i);
      ++i;
    }
  }
  return static_cast<int>(i);
}

}  // namespace

load_status decode_score_book(std::span<const std::uint8_t> bytes,
                              score_book& book, read_extent* extent) {
  const int good = decode_records(bytes, book);
  // Empties the places from the first fault on: with 24 good records it starts at book[2][4], and
  // later games start at rank 0.
  for (int g = good / rank_count; g < game_count; ++g)
    for (int r = g == good / rank_count ? good % rank_count : 0; r < rank_count;
         ++r)
      book[g][r] = empty_entry;
  if (good == game_count * rank_count) {
    if (extent != nullptr) *extent = {good, false};
    return load_status::ok;
  }
  const bool short_read =
      bytes.size() < static_cast<std::size_t>(good + 1) * record_size;
  if (extent != nullptr) *extent = {good, short_read};
  return fault_status(good / rank_count, good % rank_count, short_read);
}

score_file_bytes encode_score_book(const score_book& book, key_stream& keys) {
  score_file_bytes bytes;
  auto out = bytes.begin();
  for (const game_table& table : book) {
    for (const score_entry& entry : table) {
      // Seventy records of 32 bytes fill the 2240 bytes exactly, so no byte is left unset.
      const record stored = scramble_record(plain_record(entry, keys.next()));
      out = std::copy(stored.begin(), stored.end(), out);
    }
  }
  return bytes;
}
