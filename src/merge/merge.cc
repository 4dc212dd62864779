#include "merge/merge.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "text/sjis_texts.h"

namespace {

constexpr int list_size = 2 * rank_count;
using merged_list = std::array<score_entry, list_size>;

std::string_view name_of(const score_entry& e) { return field_text(e.name); }

bool same_result(const score_entry& w, const score_entry& a) {
  return w.time == a.time && same_field(w.name, a.name) &&
         same_field(w.date, a.date);
}

void remove(score_entry& e) { e.name[0] = '\0'; }

// Interleaves the two rankings, best first.
merged_list interleave(const game_table& w, const game_table& a) {
  merged_list list;
  list.fill(empty_entry);
  int i = 0;
  int j = 0;
  int n = 0;
  while (i < rank_count || j < rank_count) {
    const bool take_w = j == rank_count ||
                        (i < rank_count &&
                         (w[i].score > a[j].score ||
                          (w[i].score == a[j].score && w[i].time < a[j].time)));
    if (i < rank_count && j < rank_count && w[i].score == a[j].score &&
        same_result(w[i], a[j])) {
      list[n++] = w[i++];
      ++j;
    } else if (take_w) {
      list[n++] = w[i++];
    } else {
      list[n++] = a[j++];
    }
  }
  return list;
}

// Tied results can meet out of step: X, Z on one side and Z, X on the
// other interleave to X, Z, X. A result already in the list is kept once,
// wherever it stands again, so that syncing two files both ways does not
// breed copies. The placeholder and empty names are left alone.
bool repeats_an_earlier_result(const merged_list& list, int t) {
  const std::string_view name = name_of(list[t]);
  if (name.empty() || name == texts::nobody.sjis) return false;
  for (int s = 0; s < t; ++s)
    if (list[s].score == list[t].score && same_result(list[s], list[t]))
      return true;
  return false;
}

void drop_repeated_results(merged_list& list) {
  // Only an entry whose points and play time hash like an earlier one's can
  // repeat it, which spares the comparisons nearly always.
  std::uint64_t seen = 0;
  for (int t = 0; t < list_size; ++t) {
    const auto key = static_cast<std::uint32_t>(list[t].score) * 40503u ^
                     static_cast<std::uint32_t>(list[t].time);
    const std::uint64_t bit = std::uint64_t{1} << (key * 2654435761u >> 26);
    if ((seen & bit) != 0 && repeats_an_earlier_result(list, t))
      remove(list[t]);
    seen |= bit;
  }
}

void drop_entries_named(merged_list& list, std::string_view name) {
  for (score_entry& e : list)
    if (name_of(e) == name) remove(e);
}

void keep_first_of_each_name(merged_list& list) {
  for (int s = 0; s < list_size; ++s) {
    const std::string_view name = name_of(list[s]);
    if (name.empty() || name == texts::nobody.sjis) continue;
    for (int t = s + 1; t < list_size; ++t)
      if (name_of(list[t]) == name) remove(list[t]);
  }
}

}  // namespace

void merge_game(const game_table& working, game_table& accumulated,
                std::uint16_t mode_flags) {
  merged_list list = interleave(working, accumulated);
  drop_repeated_results(list);
  if ((mode_flags & drop_no_name) != 0)
    drop_entries_named(list, texts::no_name.sjis);
  if ((mode_flags & one_per_name) != 0) keep_first_of_each_name(list);
  int rank = 0;
  for (const score_entry& e : list) {
    if (rank == rank_count) break;
    if (!name_of(e).empty()) accumulated[rank++] = e;
  }
  for (; rank < rank_count; ++rank) accumulated[rank] = empty_entry;
}

void merge_books(const score_book& working, score_book& accumulated, int game,
                 std::uint16_t mode_flags) {
  for (int g = 1; g <= game_count; ++g) {
    if (game != 0 && game != g) continue;
    merge_game(working[g - 1], accumulated[g - 1], mode_flags);
  }
}
