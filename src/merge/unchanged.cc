/*
 * Compares two score books place by place and stops at the first difference, so an entry that
 * merely moved counts as a change.
 */
#include "merge/unchanged.h"

bool same_entry(const score_entry& a, const score_entry& b) {
  return a.score == b.score && a.time == b.time && same_field(a.name, b.name) &&
         same_field(a.date, b.date);
}

bool holds_target_unchanged(const score_book& target,
                            const score_book& result) {
  for (std::size_t g = 0; g < target.size(); ++g)
    for (std::size_t r = 0; r < target[g].size(); ++r)
      if (!same_entry(target[g][r], result[g][r])) return false;
  return true;
}
