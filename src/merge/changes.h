// What a run changes in a file's rankings: the entries that enter or leave
// each game's ten, or nothing at all.
#ifndef TARVO_MERGE_CHANGES_H
#define TARVO_MERGE_CHANGES_H

#include <span>
#include <vector>

#include "score/score_entry.h"

struct ranking_change {
  int game = 0;         // 1-7
  bool enters = false;  // true: it enters the ten; false: it leaves them
  int place = 0;        // 1-10, in the ranking it enters or leaves
  score_entry entry{};
  int source = -1;  // the first of the books given that holds it, or -1
};

// The first of `books` (null ones are skipped) that holds the entry in game
// `game` (1-7), by same_entry; -1 when none does.
int first_holder(std::span<const score_book* const> books, int game,
                 const score_entry& entry);

// The changes from `before` to `after`, game by game in game order; within
// a game the entries that leave, by place, then those that enter. Each
// entry of one side is matched with at most one equal entry (same_entry) of
// the other, so that a repeated entry dropped is a change too. Empty slots
// (the empty entry) are never listed. Each change names the first of
// `books` that holds it.
std::vector<ranking_change> ranking_changes(
    const score_book& before, const score_book& after,
    std::span<const score_book* const> books = {});

#endif
