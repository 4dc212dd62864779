#include "edit/edit_merge.h"

#include <gtest/gtest.h>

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
  edited[0][1] = entry("mine", 400, 10);
  score_book now = began;
  now[0][1] = entry("theirs", 400, 10);
  for (const int game : {0, 1}) {
    const edit_merge m = merge_edit(began, edited, now, game);
    ASSERT_EQ(m.conflicts.size(), 1u);
    EXPECT_EQ(m.conflicts[0].game, 1);
    EXPECT_EQ(m.conflicts[0].entry, began[0][1]);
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

}  // namespace
