// An edit made while another run wrote the same file: the user's changes,
// taken against what the edit began with, applied to the file as it is now.
#ifndef TARVO_EDIT_EDIT_MERGE_H
#define TARVO_EDIT_EDIT_MERGE_H

#include <vector>

#include "score/score_entry.h"

struct edit_conflict {
  int game = 0;  // 1-7
  score_entry entry;
};

struct edit_merge {
  score_book book;     // the file as it is now with the user's changes
  int from_other = 0;  // entries of `book` the other run put there
  // What the user removed or changed that is no longer in the file: then
  // `book` is not to be written.
  std::vector<edit_conflict> conflicts;
};

// Per game (every game, or `game` alone when it is 1-7): the entries the
// edit removed from `began` and those it added (an entry is its name,
// score, seconds and date up to their terminators; one changed is one
// removed and one added; empty entries are no entries) are applied to
// `now`: the removed ones taken out, the added ones merged in by the
// merge's rules. A game the edit left as it began is `now`'s, untouched.
edit_merge merge_edit(const score_book& began, const score_book& edited,
                      const score_book& now, int game);

#endif
