#include "edit/edit_merge.h"

#include <algorithm>

#include "merge/changes.h"
#include "merge/merge.h"

namespace {

bool is_empty(const score_entry& e) { return same_entry(e, empty_entry); }

// The entries of `from` that `taken` does not hold, one for one.
std::vector<score_entry> less(const game_table& from, const game_table& taken) {
  std::array<bool, rank_count> used{};
  std::vector<score_entry> left;
  for (const score_entry& e : from) {
    if (is_empty(e)) continue;
    bool found = false;
    for (int i = 0; i < rank_count && !found; ++i)
      if (!used[i] && same_entry(taken[i], e)) found = used[i] = true;
    if (!found) left.push_back(e);
  }
  return left;
}

// Counts the entries of `table` that `others` holds, one for one.
int count_in(const game_table& table, std::vector<score_entry> others) {
  int n = 0;
  for (const score_entry& e : table) {
    const auto at =
        std::find_if(others.begin(), others.end(),
                     [&](const score_entry& o) { return same_entry(o, e); });
    if (at == others.end()) continue;
    others.erase(at);
    ++n;
  }
  return n;
}

// `now` without the removed entries, or false where one is not there.
bool take_out(game_table& now, const std::vector<score_entry>& removed,
              int game, std::vector<edit_conflict>& lost) {
  bool all = true;
  for (const score_entry& r : removed) {
    const auto at =
        std::find_if(now.begin(), now.end(),
                     [&](const score_entry& e) { return same_entry(e, r); });
    if (at == now.end()) {
      lost.push_back({game, r});
      all = false;
      continue;
    }
    std::move(at + 1, now.end(), at);
    now.back() = empty_entry;
  }
  return all;
}

}  // namespace

edit_merge merge_edit(const score_book& began, const score_book& edited,
                      const score_book& now, int game) {
  edit_merge result{now, 0, {}};
  for (int g = 1; g <= game_count; ++g) {
    const game_table& was = began[g - 1];
    game_table& table = result.book[g - 1];
    if (game == 0 || game == g) {
      const std::vector<score_entry> removed = less(was, edited[g - 1]);
      const std::vector<score_entry> added = less(edited[g - 1], was);
      if ((!removed.empty() || !added.empty()) &&
          take_out(table, removed, g, result.conflicts)) {
        game_table adding;
        adding.fill(empty_entry);
        std::copy(added.begin(), added.end(), adding.begin());
        std::stable_sort(adding.begin(), adding.begin() + added.size(),
                         ranks_before);
        merge_game(adding, table, 0);
      }
    }
    result.from_other += count_in(table, less(now[g - 1], was));
  }
  return result;
}
