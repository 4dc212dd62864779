/*
 * Runs merge_game and merge_books on small hand-built tables and compares whole tables, unused
 * places included. One helper pads a short list of entries to a full table, another wraps the call
 * to merge_game so that a case reads as two inputs and one result. The cases cover the order of
 * ties, twins that stand in different places, the two flag bits that drop entries, and the
 * placeholder entry, which follows rules of its own. The last test moves up to whole books and the
 * choice of a game.
 */
#include "merge/merge.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "run_tarvo.h"
#include "text/sjis_texts.h"

namespace {

// Up to ten entries, the rest empty_entry.
game_table table(std::vector<score_entry> entries) {
  game_table t;
  t.fill(empty_entry);
  for (std::size_t i = 0; i < entries.size(); ++i) t[i] = entries[i];
  return t;
}

// merge_game writes its result over its second argument. Taking that table by value keeps the
// caller's own copy as it was, so a test can still compare the result with both inputs.
game_table merged(const game_table& working, game_table accumulated,
                  std::uint16_t flags = 1) {
  merge_game(working, accumulated, flags);
  return accumulated;
}

// Ten entries with distinct names and scores falling by ten, from 500 at prefix0 to 410 at
// prefix9: a full table, already in order.
game_table ranked_table(const std::string& prefix) {
  std::vector<score_entry> v;
  for (int r = 0; r < 10; ++r)
    v.push_back(entry(prefix + std::to_string(r), 500 - r * 10));
  return table(v);
}

// X and Y differ in nothing but the name, so score and time cannot order them, and their order in
// a result shows which table it came from.
const score_entry X = entry("X", 50);
const score_entry Y = entry("Y", 50);

struct merge_case {
  const char* what;
  game_table working;
  game_table accumulated;
  std::uint16_t flags;
  game_table expected;
};

TEST(MergeGame, Cases) {
  const game_table full = ranked_table("p");
  // a100, b90 and w_same tie on the score. b90 wins by its time, while a100 and w_same tie on that
  // too, which leaves only the side they come from.
  const score_entry a100 = entry("a", 50, 100);
  const score_entry b90 = entry("b", 50, 90);
  const score_entry w_same = entry("w", 50, 100);
  const score_entry old_date = entry("s", 50, 100, "'25/01/01");
  const score_entry new_date = entry("s", 50, 100, "'26/01/01");
  // Its 60 points beat the 50 of X, so it would take first place if the empty name did not rule it
  // out.
  score_entry no_name = entry("", 60);

  const merge_case cases[] = {
      {"an identical copy comes back unchanged", full, full, 1, full},
      {"a result out of step with its twin is kept once", table({Y, X}),
       table({X, Y}), 1, table({X, Y})},
      {"a table that holds copies loses them, merged with itself",
       table({X, Y, X, Y}), table({X, Y, X, Y}), 1, table({X, Y})},
      {"equal score: the smaller time first", table({a100}), table({b90}), 1,
       table({b90, a100})},
      {"equal score and time: the accumulated entry first", table({w_same}),
       table({a100}), 1, table({a100, w_same})},
      {"the same result on another date is kept twice", table({new_date}),
       table({old_date}), 1, table({old_date, new_date})},
      {"higher score first from either side",
       table({entry("w", 70), entry("w2", 10)}), table({entry("a", 40)}), 1,
       table({entry("w", 70), entry("a", 40), entry("w2", 10)})},
      {"an entry with an empty name is dropped", table({no_name}), table({X}),
       1, table({X})},
  };
  for (const merge_case& c : cases)
    EXPECT_EQ(merged(c.working, c.accumulated, c.flags), c.expected) << c.what;
}

// The scores interleave: 500, 490, 480 on one side and 495, 485, 475 on the other. Place 5 is odd
// and so expects a[2], which has 475 points. The last place goes to a[4] with 455, and the lower
// five of each side fall out.
TEST(MergeGame, TheBestTenOfTwentyStay) {
  const game_table w = ranked_table("w");
  game_table a = ranked_table("a");
  for (score_entry& e : a) e.score = static_cast<std::int16_t>(e.score - 5);
  const game_table got = merged(w, a);
  for (int k = 0; k < 10; ++k)
    EXPECT_EQ(got[k], k % 2 == 0 ? w[k / 2] : a[k / 2]) << k;
}

TEST(MergeGame, DropNoNameClearsTablesOfOnlyNoName) {
  std::vector<score_entry> w;
  std::vector<score_entry> a;
  for (int r = 0; r < 10; ++r) {
    // The times differ, so the two sides hold no identical entries. With the bit off, w[0] leads
    // a[0] at 500 points because its time of 10 is the smaller.
    w.push_back(entry(texts::no_name.sjis, 500 - r, 10));
    a.push_back(entry(texts::no_name.sjis, 500 - r, 20));
  }
  game_table expected;
  expected.fill(empty_entry);
  EXPECT_EQ(merged(table(w), table(a), 1 | drop_no_name), expected);
  // Without the bit they stay.
  EXPECT_EQ(merged(table(w), table(a), 1)[0], w[0]);
}

TEST(MergeGame, OnePerNameKeepsEachPlayersBest) {
  std::vector<score_entry> w;
  std::vector<score_entry> a;
  // The twelve hero entries run from 900 down to 889, above all others. Cutting the list to ten
  // places before removing the repeated name would push out the players at 500 and below, so the
  // expected table also fixes the order of those two steps.
  for (int r = 0; r < 6; ++r) {
    w.push_back(entry("hero", 900 - 2 * r));
    a.push_back(entry("hero", 899 - 2 * r));
  }
  for (int r = 0; r < 2; ++r) {
    w.push_back(entry("w" + std::to_string(r), 500 - r));
    a.push_back(entry("a" + std::to_string(r), 400 - r));
  }
  a.push_back(empty_entry);
  w.push_back(empty_entry);
  const game_table got = merged(table(w), table(a), 1 | one_per_name);
  const game_table expected =
      table({w[0], w[6], w[7], a[6], a[7], empty_entry, empty_entry});
  EXPECT_EQ(got, expected);
}

TEST(MergeGame, OnePerNameNeverRemovesTheEmptyPlaceholder) {
  game_table empty;
  empty.fill(empty_entry);
  game_table shifted = empty;
  for (score_entry& e : shifted) e.time = 5;  // not identical: all twenty enter
  // All twenty entries share one name, yet ten equal ones must come back. Neither one_per_name nor
  // the removal of twins may thin them out.
  const game_table got = merged(empty, shifted, 1 | one_per_name);
  EXPECT_EQ(got, shifted);
}

}  // namespace

namespace {

// Two files synced both ways, round after round, hold the same tied
// results in another order: they stay X, Z.
TEST(MergeGame, SyncingBothWaysBreedsNoCopies) {
  const score_entry Z = entry("Z", 50);
  game_table one = table({X, Z});
  game_table two = table({Z, X});
  for (int round = 0; round < 3; ++round) {
    game_table merged_one = one;
    merge_game(two, merged_one, 1);
    // The way back starts from the result of the way there, as it does when two files are synced
    // in turn. A twin missed in either direction would add a copy, and later rounds would add
    // more.
    game_table merged_two = two;
    merge_game(merged_one, merged_two, 1);
    one = merged_one;
    two = merged_two;
  }
  // Each table keeps its own order of the tie, because the accumulated side goes first.
  EXPECT_EQ(one, table({X, Z}));
  EXPECT_EQ(two, table({Z, X}));
}

TEST(MergeGame, ThePlaceholderIsNotKeptOnce) {
  score_entry placeholder = empty_entry;
  placeholder.time = 5;
  // Three placeholders go in, one of them at place 1 of both tables, and two must come out.
  EXPECT_EQ(merged(table({placeholder, placeholder}), table({X, placeholder})),
            table({X, placeholder, placeholder}));
}

}  // namespace

namespace {

TEST(MergeBooks, TheSelectedGameOrAll) {
  score_book accumulated;
  fill_with_empty(accumulated);
  score_book working = accumulated;
  for (game_table& t : working) t[0] = X;
  const score_book before = accumulated;
  score_book one = accumulated;
  // Games are chosen by a number that counts from 1, so 3 changes index 2 and leaves the others as
  // they were. The number 0 stands for all games.
  merge_books(working, one, 3, 1);
  for (int g = 0; g < game_count; ++g)
    EXPECT_EQ(one[g], g == 2 ? table({X}) : before[g]) << g;
  merge_books(working, accumulated, 0, 1);
  for (const game_table& t : accumulated) EXPECT_EQ(t, table({X}));
}

}  // namespace
