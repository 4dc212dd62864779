#include "edit/edit_merge.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "run_tarvo.h"

namespace {

std::string name_of(const score_entry& e) { return e.name.data(); }

// Game 1 holds a 500, b 400 and c 300; the other games are empty.
score_book began_book() {
  score_book book;
  fill_with_empty(book);
  book[0][0] = entry("a", 500, 10);
  book[0][1] = entry("b", 400, 10);
  book[0][2] = entry("c", 300, 10);
  return book;
}

TEST(EditMerge, ChangesOnBothSidesThatMeetNoEntryAreAllKept) {
  const score_book began = began_book();
  // The user renames b and deletes c; the other run added d to game 1 and
  // e to game 2.
  score_book edited = began;
  edited[0][1] = entry("b2", 400, 10);
  edited[0][2] = empty_entry;
  score_book now = began;
  now[0][3] = now[0][2];
  now[0][2] = entry("d", 350, 10);
  now[1][0] = entry("e", 10, 10);
  const edit_merge m = merge_edit(began, edited, now, 0);
  EXPECT_TRUE(m.conflicts.empty());
  EXPECT_EQ(m.from_other, 2);
  std::vector<std::string> game1;
  for (const score_entry& e : m.book[0]) game1.push_back(name_of(e));
  std::vector<std::string> expected = {"a", "b2", "d"};
  expected.resize(rank_count, name_of(empty_entry));
  EXPECT_EQ(game1, expected);
  EXPECT_EQ(m.book[1], now[1]) << "a game the user left is the newer file's";
}

TEST(EditMerge, AnEntryBothChangedIsLost) {
  const score_book began = began_book();
  score_book edited = began;
  edited[0][1] = entry("b", 450, 10);
  score_book now = began;
  now[0][1] = entry("b", 420, 10);
  for (const int game : {0, 1}) {
    const edit_merge m = merge_edit(began, edited, now, game);
    ASSERT_EQ(m.conflicts.size(), 1u);
    EXPECT_EQ(m.conflicts[0].game, 1);
    EXPECT_EQ(m.conflicts[0].entry, began[0][1]);
    EXPECT_EQ(m.conflicts[0].why, edit_conflict::kind::both_changed);
  }
  // With another game chosen, game 1's edit is no edit.
  EXPECT_TRUE(merge_edit(began, edited, now, 2).conflicts.empty());
}

TEST(EditMerge, AGameLeftAsItBeganKeepsTheNewerFilesOrder) {
  const score_book began = began_book();
  score_book now = began;
  std::swap(now[0][0], now[0][2]);  // out of merge order, as stored
  const edit_merge m = merge_edit(began, began, now, 0);
  EXPECT_TRUE(m.book == now);
  EXPECT_EQ(m.from_other, 0);
}

game_table table_of(std::initializer_list<score_entry> entries) {
  game_table table;
  table.fill(empty_entry);
  std::copy(entries.begin(), entries.end(), table.begin());
  return table;
}

std::string listing(const game_table& table) {
  std::string text;
  for (const score_entry& e : table)
    text += "[" + name_of(e) + " " + std::to_string(e.score) + "] ";
  return text;
}

// A byte past the name's terminator, which a game rebuilt might lose.
score_entry with_tail(score_entry e) {
  e.name[15] = 'x';
  return e;
}

// Game 1 edited by the user and by the other run, as each case has it;
// meanwhile the other run rewrote game 2, repeats, empty names, bytes past
// the terminators and all, which stays as it wrote it.
TEST(EditMerge, TheUsersChangeGoesIntoTheNewerGame) {
  using kind = edit_conflict::kind;
  const score_entry a = entry("a", 500), b = entry("b", 400),
                    c = entry("c", 300), blank = entry("", 300);
  const score_entry odd_empty = with_tail(empty_entry);
  std::array<score_entry, 8> e8;
  for (int i = 0; i < 8; ++i)
    e8[i] = entry("e" + std::to_string(i), 900 - 100 * i);
  const game_table eight =
      table_of({e8[0], e8[1], e8[2], e8[3], e8[4], e8[5], e8[6], e8[7]});
  const score_entry u1 = entry("u1", 850), u2 = entry("u2", 150),
                    o1 = entry("o1", 750), o2 = entry("o2", 50);
  struct merge_case {
    const char* what;
    game_table began, edited, now;
    game_table want;  // when no conflict
    std::vector<edit_conflict> conflicts;
  };
  const merge_case cases[] = {
      {"additions past ten on both sides",
       eight,
       table_of(
           {e8[0], u1, e8[1], e8[2], e8[3], e8[4], e8[5], e8[6], e8[7], u2}),
       table_of(
           {e8[0], e8[1], o1, e8[2], e8[3], e8[4], e8[5], e8[6], e8[7], o2}),
       {},
       {{1, u2, kind::does_not_fit}, {1, o2, kind::does_not_fit}}},
      {"a change beside a repeat and an empty name",
       table_of({a, a, blank, c}),
       table_of({a, a, blank, entry("c2", 250)}),
       table_of({a, a, blank, c}),
       table_of({a, a, blank, entry("c2", 250)}),
       {}},
      {"both changed one entry",
       table_of({a, b, c}),
       table_of({a, entry("b", 450), c}),
       table_of({a, entry("b", 420), c}),
       {},
       {{1, b, kind::both_changed}}},
      {"changed by the user, removed by the other run",
       table_of({a, b, c}),
       table_of({a, entry("b", 450), c}),
       table_of({a, c}),
       {},
       {{1, b, kind::both_changed}}},
      {"removed by the user, changed by the other run",
       table_of({a, b, c}),
       table_of({a, c}),
       table_of({a, c, entry("b", 100)}),
       {},
       {{1, b, kind::both_changed}}},
      {"removed by both",
       table_of({a, b, c}),
       table_of({a, c}),
       table_of({a, odd_empty, entry("x", 50), c}),
       table_of({a, entry("x", 50), c, odd_empty}),
       {}},
      // Each addition before the first entry kept that it ranks before (w
      // ranks as k does), the additions of equal rank in the order the
      // user gave them.
      {"additions into entries kept out of order",
       table_of({entry("k", 300), a, entry("m", 100)}),
       table_of({entry("k", 300), a, entry("m", 100), entry("y", 200),
                 entry("z", 400), entry("w", 300), entry("x", 400)}),
       table_of({entry("k", 300), a, entry("m", 100)}),
       table_of({entry("z", 400), entry("x", 400), entry("k", 300), a,
                 entry("w", 300), entry("y", 200), entry("m", 100)}),
       {}},
      {"a game the user left",
       table_of({a, b}),
       table_of({a, b}),
       table_of({with_tail(b), a, a, blank, odd_empty, c}),
       table_of({with_tail(b), a, a, blank, odd_empty, c}),
       {}},
  };
  score_book began;
  fill_with_empty(began);
  began[1] = table_of({a, b});
  score_book now = began;
  now[1] = table_of({with_tail(b), a, a, blank, odd_empty, entry("n", 900)});
  for (const merge_case& c : cases) {
    began[0] = c.began;
    score_book edited = began;
    edited[0] = c.edited;
    now[0] = c.now;
    for (const int game : {0, 1}) {
      const edit_merge m = merge_edit(began, edited, now, game);
      EXPECT_EQ(m.conflicts, c.conflicts) << c.what;
      const game_table& want = c.conflicts.empty() ? c.want : c.now;
      EXPECT_TRUE(m.book[0] == want)
          << c.what << "\n got " << listing(m.book[0]) << "\nwant "
          << listing(want);
      EXPECT_TRUE(m.book[1] == now[1]) << c.what;
    }
  }
}

}  // namespace
