// merge_game on any two tables and any flags.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz_check.h"
#include "merge/merge.h"

namespace {

// Fills an entry from up to 31 bytes: name, score, time, date.
score_entry entry_from(const std::uint8_t*& data, std::size_t& size) {
  std::uint8_t raw[31] = {};
  const std::size_t n = std::min(size, sizeof raw);
  std::memcpy(raw, data, n);
  data += n;
  size -= n;
  score_entry e{};
  std::memcpy(e.name.data(), raw, 16);
  std::memcpy(&e.score, raw + 16, 2);
  std::memcpy(&e.time, raw + 18, 4);
  std::memcpy(e.date.data(), raw + 22, 9);
  return e;
}

// The order the merge keeps, written apart from its ranks_before so that a
// fault there shows here.
bool comes_first(const score_entry& a, const score_entry& b) {
  return a.score != b.score ? a.score > b.score : a.time < b.time;
}

bool in_rank_order(const game_table& t, std::size_t count) {
  for (std::size_t k = 1; k < count; ++k)
    if (comes_first(t[k], t[k - 1])) return false;
  return true;
}

bool is_one_of(const score_entry& e, const game_table& a, const game_table& b) {
  return e == empty_entry || std::find(a.begin(), a.end(), e) != a.end() ||
         std::find(b.begin(), b.end(), e) != b.end();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  if (size < 2) return 0;
  const std::uint16_t flags =
      static_cast<std::uint16_t>(data[0] | data[1] << 8);
  data += 2;
  size -= 2;
  const bool sort_inputs = (flags & 0x8000) != 0;
  game_table working;
  game_table accumulated;
  for (score_entry& e : working) e = entry_from(data, size);
  for (score_entry& e : accumulated) e = entry_from(data, size);
  if (sort_inputs) {
    std::stable_sort(working.begin(), working.end(), comes_first);
    std::stable_sort(accumulated.begin(), accumulated.end(), comes_first);
  }
  const game_table w = working;
  const game_table a = accumulated;
  merge_game(working, accumulated, flags);

  FUZZ_CHECK(working == w);
  for (const score_entry& e : accumulated) FUZZ_CHECK(is_one_of(e, w, a));
  if (sort_inputs) {
    // The ranks past the last merged entry are filled with empty_entry.
    std::size_t merged = accumulated.size();
    while (merged > 0 && accumulated[merged - 1] == empty_entry) --merged;
    FUZZ_CHECK(in_rank_order(accumulated, merged));
  }
  return 0;
}
