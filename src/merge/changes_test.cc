/*
 * Checks ranking_changes on small books filled by hand: one full comparison, then two edge calls.
 * Book indexes start at 0 while games and places start at 1, so before[1][1] is reported as game
 * 2, place 2.
 */
#include "merge/changes.h"

#include <gtest/gtest.h>
#include <string>
#include <string_view>

#include "run_tarvo.h"

namespace {

// Time and date are fixed, so name and score alone decide whether two entries match.
score_entry make(const std::string& name, int score) {
  return entry(name, score, 60, field_text(empty_entry.date));
}

score_book empty_book() {
  score_book book;
  fill_with_empty(book);
  return book;
}

TEST(RankingChanges, EntriesThatEnterOrLeaveMatchedOnceEach) {
  score_book before = empty_book();
  before[1][0] = make("x", 9);
  before[1][1] = make("x", 9);  // a repeat the merge keeps once
  before[1][2] = make("y", 5);
  score_book after = empty_book();
  after[1][0] = make("x", 9);
  after[1][1] = make("z", 7);
  after[1][2] = make("y", 5);
  after[4][0] = make("w", 1);
  score_book source = empty_book();
  // Slot 5 here against slot 1 in `after`: a source is found wherever in the game's ten it holds
  // the entry.
  source[1][5] = make("z", 7);
  source[4][0] = make("w", 1);
  const score_book* books[] = {&before, nullptr, &source};
  const std::vector<ranking_change> changes =
      ranking_changes(before, after, books);
  // Fatal on purpose: the loop below would index past the three expected rows.
  ASSERT_EQ(changes.size(), 3u);
  const struct {
    int game;
    bool enters;
    int place;
    const char* name;
    int source;
  } expected[] = {
      {2, false, 2, "x", 0}, {2, true, 2, "z", 2}, {5, true, 1, "w", 2}};
  for (std::size_t i = 0; i < changes.size(); ++i) {
    EXPECT_EQ(changes[i].game, expected[i].game);
    EXPECT_EQ(changes[i].enters, expected[i].enters);
    EXPECT_EQ(changes[i].place, expected[i].place);
    EXPECT_EQ(field_text(changes[i].entry.name), expected[i].name);
    EXPECT_EQ(changes[i].source, expected[i].source);
  }
  // Empty slots are no change, wherever they move; no books, no source.
  std::swap(after[4][0], after[4][9]);
  EXPECT_EQ(ranking_changes(after, after).size(), 0u);
  // The first change is "x" entering game 2.
  EXPECT_EQ(ranking_changes(empty_book(), after)[0].source, -1);
}

}  // namespace
