/*
 * Checks how entries and books are compared: by text up to the terminator, and place by place.
 */
#include "score/score_entry.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "run_tarvo.h"

namespace {

TEST(SameEntry, FieldsUpToTheirTerminators) {
  const score_entry base = entry("taro", 500, 60, "'26/12/20");
  score_entry after_name = base;
  after_name.name[10] = 'x';  // past the terminator
  score_entry after_date = entry("taro", 500, 60, "'26/12");
  // "'26/12" ends at index 6, so the '9' at 8 lies behind the terminator and must not count.
  score_entry date_tail = after_date;
  date_tail.date[8] = '9';
  // "taro2" agrees with "taro" up to its terminator, which catches a comparison that stops at the
  // shorter text.
  const struct {
    score_entry other;
    bool same;
  } cases[] = {
      {base, true},
      {after_name, true},
      {entry("taro", 501, 60, "'26/12/20"), false},
      {entry("taro", 500, 61, "'26/12/20"), false},
      {entry("Taro", 500, 60, "'26/12/20"), false},
      {entry("taro", 500, 60, "'26/12/21"), false},
      {entry("taro2", 500, 60, "'26/12/20"), false},
  };
  for (const auto& c : cases) EXPECT_EQ(same_entry(base, c.other), c.same);
  EXPECT_TRUE(same_entry(after_date, date_tail));
}

TEST(HoldsSameEntries, EveryPlaceOfEveryGame) {
  score_book target;
  fill_with_empty(target);
  target[6][0] = entry("a", 9, 1, "'26/12/20");
  target[6][1] = entry("b", 8, 1, "'26/12/20");
  EXPECT_TRUE(holds_same_entries(target, target));
  // The same two results in exchanged ranks are a change, since places are compared and not sets.
  score_book swapped = target;
  std::swap(swapped[6][0], swapped[6][1]);
  EXPECT_FALSE(holds_same_entries(target, swapped));
  score_book one_more = target;
  // The last slot of the last game, which a loop ending early would miss.
  one_more[6][9] = entry("c", 1, 1, "'26/12/20");
  EXPECT_FALSE(holds_same_entries(target, one_more));
}

}  // namespace
