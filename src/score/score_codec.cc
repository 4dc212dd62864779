#include "score/score_codec.h"

#include <algorithm>
#include <cstring>

#include "score/read_record.h"
#include "score/record.h"
#include "score/record_form.h"
#include "score/vector_clones.h"

namespace {

// Reads records in file order up to the first that is missing or bad, and
// returns how many were good. Each game's records the bytes hold are read
// in one loop, with no check of the end at each.
TARVO_VECTOR_CLONES int decode_records(std::span<const std::uint8_t> bytes,
                                       score_book& book) {
  const std::size_t whole =
      std::min(bytes.size() / record_size, std::size_t{record_count});
  const std::uint8_t* at = bytes.data();
  std::size_t read = 0;
  for (game_table& table : book) {
    const std::size_t held = std::min(whole - read, table.size());
    score_entry* const end = table.data() + held;
    for (score_entry* e = table.data(); e != end; ++e, at += record_size)
      if (!read_stored_entry(at, *e))
        return static_cast<int>(read +
                                static_cast<std::size_t>(e - table.data()));
    read += held;
    if (held < table.size()) break;
  }
  return static_cast<int>(read);
}

void fill_from(score_book& book, int game, int rank) {
  for (int g = game; g < game_count; ++g)
    for (int r = g == game ? rank : 0; r < rank_count; ++r)
      book[g][r] = empty_entry;
}

// The rest of a file whose record `bad` failed, records before it read:
// each later record of the `whole` the bytes hold is taken where it holds
// its checksum and has the games' form, in the next place of its game.
void read_past(std::span<const std::uint8_t> bytes, int bad, int whole,
               score_book& book, read_extent& found) {
  found.failed.set(static_cast<std::size_t>(bad));
  int game = bad / rank_count;
  int place = bad % rank_count;
  for (int i = bad + 1; i < whole; ++i) {
    if (i % rank_count == 0) {
      fill_from(book, game, place);
      game = i / rank_count;
      place = 0;
    }
    score_entry& entry = book[game][place];
    const auto at = static_cast<std::size_t>(i);
    if (!read_stored_entry(bytes.data() + at * record_size, entry)) {
      found.failed.set(at);
    } else if (!has_game_form(entry)) {
      found.unformed.set(at);
    } else {
      ++place;
      ++found.taken;
    }
  }
  fill_from(book, game, place);
}

// Past the first record that failed, or where the bytes end before the
// 70th record: the file is read as far as its bytes go, and classified.
load_status read_fault(std::span<const std::uint8_t> bytes, int good,
                       score_book& book, read_extent& found) {
  const int whole = static_cast<int>(
      std::min(bytes.size() / record_size, std::size_t{record_count}));
  found.taken = good;
  found.records = (whole + rank_count - 1) / rank_count * rank_count;
  if (whole % rank_count != 0) found.cut = whole;
  if (good == whole) {
    fill_from(book, good / rank_count, good % rank_count);
    if (whole == 0) return load_status::not_score_file;
    return found.cut < 0 ? load_status::old_version : load_status::damaged;
  }
  read_past(bytes, good, whole, book, found);
  if (good == 0 && found.taken < records_that_make_a_score_file) {
    fill_with_empty(book);
    found = {};
    return load_status::not_score_file;
  }
  return load_status::damaged;
}

}  // namespace

TARVO_VECTOR_CLONES load_status
decode_score_book(std::span<const std::uint8_t> bytes, score_book& book,
                  read_extent* extent) {
  const int good = decode_records(bytes, book);
  read_extent found;
  load_status status = load_status::ok;
  if (good == record_count)
    found.taken = found.records = record_count;
  else
    status = read_fault(bytes, good, book, found);
  if (extent != nullptr) *extent = found;
  return status;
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
