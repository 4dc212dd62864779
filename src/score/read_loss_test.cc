/*
 * Checks the wording of read_loss against whole expected sentences, with extents built by hand, so
 * no score file is decoded here. Each extent goes through read_loss to a message, and message_text
 * turns that into the text compared. Records are set from 0 but told from 1: 24 becomes record 25,
 * game 24 / 10 + 1 = 3, rank 24 % 10 + 1 = 5.
 */
#include "score/read_loss.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

// An extent of `taken` entries of `records`, the records (from 0) that
// fail, that hold without the form, and the one cut short.
read_extent extent(int taken, int records, std::initializer_list<int> failed,
                   std::initializer_list<int> unformed = {}, int cut = -1) {
  read_extent e;
  // The count is not derived from the sets, so a caller keeps them in step: 70 records with two
  // failed needs 68.
  e.taken = taken;
  e.records = records;
  for (const int i : failed) e.failed.set(static_cast<std::size_t>(i));
  for (const int i : unformed) e.unformed.set(static_cast<std::size_t>(i));
  // read_loss tells of a cut from 0 up, so the default of -1 leaves that clause out.
  e.cut = cut;
  return e;
}

// Records 24 to 68 fail, 45 in all, past the three that are named singly; 24 before them and the
// last one make the 25 taken.
read_extent many_failed() {
  read_extent e = extent(25, 70, {});
  for (int i = 24; i < 69; ++i) e.failed.set(static_cast<std::size_t>(i));
  return e;
}

TEST(ReadLoss, TheRecordsLeftOutAndTheEntriesRead) {
  const struct {
    read_extent extent;
    const char* text;
  } cases[] = {
      {extent(69, 70, {24}),
       "record 25 (game 3, rank 5) fails its checksum; entries read: 69 of "
       "70"},
      // A file of four games.
      {extent(39, 40, {24}),
       "record 25 (game 3, rank 5) fails its checksum; entries read: 39 of "
       "40"},
      {extent(68, 70, {24, 30}),
       "records 25 (game 3, rank 5) and 31 (game 4, rank 1) fail their "
       "checksums; entries read: 68 of 70"},
      {extent(67, 70, {0, 24, 69}),
       "records 1 (game 1, rank 1), 25 (game 3, rank 5) and 70 (game 7, rank "
       "10) fail their checksums; entries read: 67 of 70"},
      {many_failed(),
       "45 records fail their checksums, the first record 25 (game 3, rank "
       "5); entries read: 25 of 70"},
      {extent(68, 70, {24}, {30}),
       "record 25 (game 3, rank 5) fails its checksum; record 31 (game 4, "
       "rank 1) holds its checksum but not the form the games write; entries "
       "read: 68 of 70"},
      {extent(66, 70, {24}, {30, 31, 40}),
       "record 25 (game 3, rank 5) fails its checksum; records 31 (game 4, "
       "rank 1), 32 (game 4, rank 2) and 41 (game 5, rank 1) hold their "
       "checksums but not the form the games write; entries read: 66 of 70"},
      {extent(1, 10, {}, {}, 1),
       "record 2 (game 1, rank 2) is cut short; entries read: 1 of 10"},
      {extent(10, 20, {4}, {}, 11),
       "record 5 (game 1, rank 5) fails its checksum; record 12 (game 2, rank "
       "2) is cut short; entries read: 10 of 20"},
      {extent(70, 70, {}), ""},
      {extent(40, 40, {}), ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(message_text(read_loss(c.extent)), c.text);
}

// Japanese puts the total before the entries read, so this holds only while the values are filled
// in by name, not by position.
TEST(ReadLoss, InJapanese) {
  EXPECT_EQ(
      message_text(read_loss(extent(68, 70, {24, 30})), language::japanese),
      "レコード 25（ゲーム 3、順位 5）、31（ゲーム 4、順位 1）のチェックサム"
      "が合いません。読めた成績: 70 件中 68 件");
}

}  // namespace
