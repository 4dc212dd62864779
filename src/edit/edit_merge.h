// An edit made while another run wrote the same file: the user's changes,
// taken against what the edit began with, applied to the file as it is now.
#ifndef TARVO_EDIT_EDIT_MERGE_H
#define TARVO_EDIT_EDIT_MERGE_H

#include <vector>

#include "score/score_entry.h"

// Why an edit cannot go into the file as it is now.
struct edit_conflict {
  enum class kind {
    does_not_fit,  // `entry` would stand past the tenth place
    both_changed,  // the other run changed or removed `entry` as well
  };
  int game = 0;  // 1-7
  score_entry entry{};
  kind why = kind::both_changed;

  friend bool operator==(const edit_conflict&, const edit_conflict&) = default;
};

struct edit_merge {
  score_book book;     // the file as it is now with the user's changes
  int from_other = 0;  // entries of `book` the other run put there
  // Game by game, the reasons the edit does not go in: then `book` is not
  // to be written (a game in conflict is `now`'s there).
  std::vector<edit_conflict> conflicts;
};

// Per game (every game, or `game` alone when it is 1-7). The user's change
// is the entries the edit removed from `began` and those it added, one for
// one by same_entry; the empty entry is no entry. A game with no change is
// `now`'s, untouched. Otherwise the change is made to `now`'s game: its
// entries stay as they are, in their order, repeats and empty names too,
// but for the user's removals; each addition goes before the first entry
// kept that it ranks before (ranks_before), the additions among themselves
// in rank order; the empty entries give way and fill the rest, those of
// `now` first.
//
// A game conflicts where the other run removed or changed an entry the
// user changed, or changed one the user removed; an entry both removed is
// none. An entry is changed where the same side removed it and added one
// of its name (the user's removals and additions paired one for one); the
// other run's removal is one no longer in `now`, its addition one in `now`
// but not in `began`. The entry is named as it began. A game without such
// a conflict conflicts where the entries kept and those added are more
// than ten: those past the tenth place of that order, from either side,
// are named. (Where an entry conflicts, which entries stay is not known.)
edit_merge merge_edit(const score_book& began, const score_book& edited,
                      const score_book& now, int game);

#endif
