#include "edit/edit_merge.h"

#include <algorithm>

#include "merge/merge.h"

namespace {

bool same_name(const score_entry& a, const score_entry& b) {
  return same_field(a.name, b.name);
}

// The entries of `from` that `taken` does not hold, one for one.
std::vector<score_entry> less(const game_table& from, const game_table& taken) {
  std::array<bool, rank_count> used{};
  std::vector<score_entry> left;
  for (const score_entry& e : from) {
    if (is_empty_entry(e)) continue;
    bool found = false;
    for (int i = 0; i < rank_count && !found; ++i)
      if (!used[i] && same_entry(taken[i], e)) found = used[i] = true;
    if (!found) left.push_back(e);
  }
  return left;
}

// Counts the entries of `table` that `others` holds, one for one.
int count_in(const game_table& table, std::vector<score_entry> others) {
  // `others` is the function's own copy, used up as entries match.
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

// Game `game` of the edit made to `table`, now's; left as it is where it
// conflicts, the conflicts added to `conflicts`.
void merge_one(const game_table& began, const game_table& edited,
               game_table& table, int game,
               std::vector<edit_conflict>& conflicts) {
  const std::vector<score_entry> removed = less(began, edited);
  std::vector<score_entry> added = less(edited, began);
  if (removed.empty() && added.empty()) return;
  const std::vector<score_entry> theirs = less(table, began);
  std::vector<bool> paired(added.size());
  std::array<bool, rank_count> taken{};  // slots of `table` the user removed
  bool clash = false;
  for (const score_entry& r : removed) {
    bool changed = false;
    for (std::size_t i = 0; i < added.size() && !changed; ++i)
      if (!paired[i] && same_name(added[i], r)) changed = paired[i] = true;
    bool there = false;
    for (int i = 0; i < rank_count && !there; ++i)
      if (!taken[i] && same_entry(table[i], r)) there = taken[i] = true;
    if (there) continue;
    // Gone: both removed it, unless either changed it.
    if (!changed &&
        std::none_of(theirs.begin(), theirs.end(),
                     [&](const score_entry& t) { return same_name(t, r); }))
      continue;
    conflicts.push_back({game, r, edit_conflict::kind::both_changed});
    clash = true;
  }
  // Which entries stay is for the user to settle first: the fit waits.
  if (clash) return;
  // A result the other run added too is in the file already: it goes in
  // once, as a merge keeps a result two files hold once.
  std::vector<score_entry> also_theirs = theirs;
  std::erase_if(added, [&](const score_entry& a) {
    const auto at =
        std::find_if(also_theirs.begin(), also_theirs.end(),
                     [&](const score_entry& t) { return same_entry(t, a); });
    if (at == also_theirs.end()) return false;
    also_theirs.erase(at);
    return true;
  });

  std::stable_sort(added.begin(), added.end(), ranks_before);
  std::vector<score_entry> order;
  std::vector<score_entry> empties;
  auto next = added.cbegin();
  for (int i = 0; i < rank_count; ++i) {
    if (taken[i]) continue;
    if (is_empty_entry(table[i])) {
      empties.push_back(table[i]);
      continue;
    }
    // Sorted: the first addition that does not rank before it is the end
    // of those that do.
    for (; next != added.cend() && ranks_before(*next, table[i]); ++next)
      order.push_back(*next);
    order.push_back(table[i]);
  }
  order.insert(order.end(), next, added.cend());
  if (order.size() > rank_count) {
    for (auto e = order.begin() + rank_count; e != order.end(); ++e)
      conflicts.push_back({game, *e, edit_conflict::kind::does_not_fit});
    return;
  }

  order.insert(order.end(), empties.begin(), empties.end());
  order.resize(rank_count, empty_entry);
  std::copy(order.begin(), order.end(), table.begin());
}

}  // namespace

edit_merge merge_edit(const score_book& began, const score_book& edited,
                      const score_book& now, int game) {
  edit_merge result{now, 0, {}};
  for (int g = 1; g <= game_count; ++g) {
    game_table& table = result.book[g - 1];
    if (game == 0 || game == g)
      merge_one(began[g - 1], edited[g - 1], table, g, result.conflicts);
    result.from_other += count_in(table, less(now[g - 1], began[g - 1]));
  }
  return result;
}
