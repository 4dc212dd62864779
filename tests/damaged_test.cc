// Damaged files end to end: what is read of them, what the reason line
// says was lost, and what a merge makes of them, as its target and as a
// source.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "run_tarvo.h"

namespace {

// The ranking of a game as the merge makes it of distinct results: the
// ten with most points of both.
game_table best_ten(const game_table& first, const game_table& second) {
  std::vector<score_entry> all(first.begin(), first.end());
  all.insert(all.end(), second.begin(), second.end());
  std::stable_sort(all.begin(), all.end(),
                   [](const score_entry& x, const score_entry& y) {
                     return x.score > y.score;
                   });
  game_table out;
  std::copy_n(all.begin(), 10, out.begin());
  return out;
}

score_book merged(const score_book& first, const score_book& second) {
  score_book out;
  for (int g = 0; g < 7; ++g) out[g] = best_ten(first[g], second[g]);
  return out;
}

TEST(Damaged, EveryRecordThatHoldsIsReadAndMerged) {
  const score_book a = sample_book("a");
  score_book b = sample_book("b");
  for (game_table& t : b)
    for (score_entry& e : t) e.score = static_cast<std::int16_t>(e.score - 5);
  const struct {
    const char* what;
    std::vector<int> bad;
    std::size_t length;
    std::string lost;
  } cases[] = {
      {"the file's first record",
       {0},
       2240,
       "record 1 (game 1, rank 1) fails its checksum; entries read: 69 of 70"},
      {"a game's middle",
       {24},
       2240,
       "record 25 (game 3, rank 5) fails its checksum; entries read: 69 of 70"},
      {"a game's last",
       {29},
       2240,
       "record 30 (game 3, rank 10) fails its checksum; entries read: 69 of "
       "70"},
      {"a game's first",
       {30},
       2240,
       "record 31 (game 4, rank 1) fails its checksum; entries read: 69 of "
       "70"},
      {"the file's last",
       {69},
       2240,
       "record 70 (game 7, rank 10) fails its checksum; entries read: 69 of "
       "70"},
      {"two",
       {24, 30},
       2240,
       "records 25 (game 3, rank 5) and 31 (game 4, rank 1) fail their "
       "checksums; entries read: 68 of 70"},
      {"many", range(20, 45), 2240,
       "25 records fail their checksums, the first record 21 (game 3, rank "
       "1); entries read: 45 of 70"},
      {"a bad record, then a cut",
       {4},
       352,
       "record 5 (game 1, rank 5) fails its checksum; record 12 (game 2, rank "
       "2) is cut short; entries read: 10 of 20"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    scratch_dir dir;
    std::string bytes = score_file_bytes_of(a);
    for (const int i : c.bad) bytes[static_cast<std::size_t>(i) * 32 + 31] ^= 1;
    bytes.resize(c.length);
    dir.write("d.scr", bytes);
    dir.write("b.scr", score_file_bytes_of(b));
    const score_book read = without(a, c.bad, static_cast<int>(c.length / 32));

    run_result r = run_tarvo(dir.path(), {"d.scr"});
    EXPECT_EQ(r.err, "tarvo: d.scr: " + c.lost +
                         "; not shown: tarvo -mt d.scr shows what can be "
                         "read\n");
    EXPECT_EQ(r.status, 1);

    // As the target: every entry read is kept where it ranks, and the
    // file as it was is kept beside it.
    r = run_tarvo(dir.path(), {"-m", "d.scr", "b.scr"});
    EXPECT_EQ(r.err, "tarvo: d.scr: " + c.lost +
                         "; merged as far as read\n"
                         "tarvo: d.scr: damaged, so the original file is kept "
                         "as d.scr.bak\n");
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(book_of(dir.read("d.scr")), merged(read, b));
    EXPECT_EQ(dir.read("d.scr.bak"), bytes);

    // As a source.
    dir.write("d.scr", bytes);
    r = run_tarvo(dir.path(), {"-m", "b.scr", "d.scr"});
    EXPECT_EQ(r.err, "tarvo: d.scr: " + c.lost + "; merged as far as read\n");
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(book_of(dir.read("b.scr")), merged(b, read));
    EXPECT_FALSE(dir.exists("b.scr.bak"));
  }
}

// A file whose first record fails and too few others hold is no score
// file: a merge never writes it.
TEST(Damaged, ABadFirstRecordWithTooFewOthersIsNoScoreFile) {
  scratch_dir dir;
  std::string bytes = score_file_bytes_of(sample_book("a"));
  for (const int i : range(3, 70))
    bytes[static_cast<std::size_t>(i) * 32 + 31] ^= 1;
  bytes[31] ^= 1;
  dir.write("d.scr", bytes);
  dir.write("b.scr", score_file_bytes_of(sample_book("b")));
  const run_result r = run_tarvo(dir.path(), {"-m", "d.scr", "b.scr"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(dir.read("d.scr"), bytes);
  EXPECT_FALSE(dir.exists("d.scr.bak"));
}

}  // namespace
