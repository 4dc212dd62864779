/*
 * Checks that two entries are compared field by field, with bytes after a text's NUL left out, and
 * that two books are compared place by place. Each case makes a small change to a known entry or
 * book, so a wrong answer points to the field or place involved.
 */
#include "ranking/unchanged.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

score_entry make(std::string_view name, int score, int time,
                 std::string_view date) {
  // Zeroed first, so that NULs follow the copied texts. The texts must fit their arrays, since no
  // length is checked here.
  score_entry e{};
  std::copy(name.begin(), name.end(), e.name.begin());
  e.score = static_cast<std::int16_t>(score);
  e.time = time;
  std::copy(date.begin(), date.end(), e.date.begin());
  return e;
}

TEST(SameEntry, FieldsUpToTheirTerminators) {
  const score_entry base = make("taro", 500, 60, "'26/12/20");
  score_entry after_name = base;
  after_name.name[10] = 'x';  // past the terminator
  // The full date fills bytes 0 to 8 and leaves nothing to vary after it; this shorter one ends at
  // byte 6, so byte 8 lies past its terminator.
  score_entry after_date = make("taro", 500, 60, "'26/12");
  score_entry date_tail = after_date;
  date_tail.date[8] = '9';
  const struct {
    score_entry other;
    bool same;
  } cases[] = {
      {base, true},
      {after_name, true},
      {make("taro", 501, 60, "'26/12/20"), false},
      {make("taro", 500, 61, "'26/12/20"), false},
      {make("Taro", 500, 60, "'26/12/20"), false},
      {make("taro", 500, 60, "'26/12/21"), false},
      {make("taro2", 500, 60, "'26/12/20"), false},
  };
  for (const auto& c : cases) EXPECT_EQ(same_entry(base, c.other), c.same);
  EXPECT_TRUE(same_entry(after_date, date_tail));
}

TEST(HoldsTargetUnchanged, EveryPlaceOfEveryGame) {
  score_book target;
  fill_with_empty(target);
  target[6][0] = make("a", 9, 1, "'26/12/20");
  target[6][1] = make("b", 8, 1, "'26/12/20");
  EXPECT_TRUE(holds_target_unchanged(target, target));
  score_book swapped = target;
  // The same entries in another order must count as a change.
  std::swap(swapped[6][0], swapped[6][1]);
  EXPECT_FALSE(holds_target_unchanged(target, swapped));
  score_book one_more = target;
  // The last rank of the last game, which a comparison that stops early would miss.
  one_more[6][9] = make("c", 1, 1, "'26/12/20");
  EXPECT_FALSE(holds_target_unchanged(target, one_more));
}

}  // namespace
