// Merging one game's ranking of the file just read into the result so far.
#ifndef TARVO_MERGE_MERGE_H
#define TARVO_MERGE_MERGE_H

#include <cstdint>

#include "score/score_entry.h"

// The bits of the run's mode flags, as -m and its letters set them. They
// are all here, in the merge's room, since the merge reads the filters and
// the merge run test_output; which run goes is the run kind's
// (run/run_kind.h).
inline constexpr std::uint16_t merge_run = 1;     // -m
inline constexpr std::uint16_t drop_no_name = 2;  // drop "名無しの権兵衛"
inline constexpr std::uint16_t one_per_name = 4;  // keep each name's best
inline constexpr std::uint16_t test_output = 8;   // print, do not write

// Whether `a` ranks before `b`: more points, or as many in less time. The
// merge, the import and the edit all rank by it.
constexpr bool ranks_before(const score_entry& a, const score_entry& b) {
  return a.score > b.score || (a.score == b.score && a.time < b.time);
}

// Merges `working` into `accumulated` and keeps the best ten there. Both are
// taken in their stored order. An identical result at the heads of both
// enters once, and a result equal to one before it in the merged ranking
// (name, points, play time and date) is kept once, wherever it stands; on
// equal score and time the accumulated entry goes first. Entries with an
// empty name are dropped.
void merge_game(const game_table& working, game_table& accumulated,
                std::uint16_t mode_flags);

// merge_game for game `game` (1-7) of the two books, or for every game when
// it is 0; the other games of `accumulated` are left as they are.
void merge_books(const score_book& working, score_book& accumulated, int game,
                 std::uint16_t mode_flags);

#endif
