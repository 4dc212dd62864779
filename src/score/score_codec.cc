#include "score/score_codec.h"

#include <algorithm>

#include "score/record.h"

namespace {

// What a file that stops or fails at rank r (0-based) of game g tells.
load_status fault_status(int g, int r, bool short_read) {
  if (g == 0 && r == 0) return load_status::not_score_file;
  if (short_read && r == 0) return load_status::old_version;
  return load_status::damaged;
}

}  // namespace

load_status decode_score_book(std::span<const std::uint8_t> bytes,
                              score_book& book) {
  fill_with_empty(book);
  std::size_t at = 0;
  for (int g = 0; g < game_count; ++g) {
    for (int r = 0; r < rank_count; ++r, at += record_size) {
      if (bytes.size() - std::min(at, bytes.size()) < record_size)
        return fault_status(g, r, true);
      record stored;
      std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), record_size,
                  stored.begin());
      const record plain = unscramble_record(stored);
      if (record_checksum(plain) != plain[record_size - 1])
        return fault_status(g, r, false);
      book[g][r] = entry_from_record(plain);
    }
  }
  return load_status::ok;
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
