#include "merge/changes.h"

#include <array>

int first_holder(std::span<const score_book* const> books, int game,
                 const score_entry& entry) {
  // Every change looks through every file merged, and nearly every entry
  // differs in its points: the ten are compared without a loop's count.
  for (std::size_t i = 0; i < books.size(); ++i) {
    if (books[i] == nullptr) continue;
    const game_table& table = (*books[i])[static_cast<std::size_t>(game - 1)];
#pragma GCC unroll 10
    for (const score_entry& e : table)
      if (e.score == entry.score && same_entry(e, entry))
        return static_cast<int>(i);
  }
  return -1;
}

std::vector<ranking_change> ranking_changes(
    const score_book& before, const score_book& after,
    std::span<const score_book* const> books) {
  std::vector<ranking_change> changes;
  changes.reserve(std::size_t{2} * game_count * rank_count);
  for (int g = 1; g <= game_count; ++g) {
    const game_table& was = before[static_cast<std::size_t>(g - 1)];
    const game_table& is = after[static_cast<std::size_t>(g - 1)];
    std::array<bool, rank_count> kept{};  // of `is`: matched with one of `was`
    for (int r = 0; r < rank_count; ++r) {
      if (is_empty_entry(was[r])) continue;
      bool found = false;
      for (int s = 0; s < rank_count && !found; ++s) {
        if (kept[s] || !same_entry(was[r], is[s])) continue;
        kept[s] = true;
        found = true;
      }
      // An entry that leaves is one of `before`'s, so when `before` is the
      // first book, the search would end there.
      if (!found)
        changes.push_back({g, false, r + 1, was[r],
                           !books.empty() && books[0] == &before
                               ? 0
                               : first_holder(books, g, was[r])});
    }
    for (int s = 0; s < rank_count; ++s)
      if (!kept[s] && !is_empty_entry(is[s]))
        changes.push_back(
            {g, true, s + 1, is[s], first_holder(books, g, is[s])});
  }
  return changes;
}
