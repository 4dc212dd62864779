/*
 * Checks the score codec from single records up to whole files of 7 games by 10 ranks. One test
 * pins the stored bytes by hand, since round trips alone would pass an encoder and decoder that
 * are wrong in the same way. The file tests encode a book whose scores differ in each slot, cut or
 * alter the bytes, and check both the status and which leading records survive.
 */
#include "score/score_codec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "run_tarvo.h"
#include "score/record.h"

namespace {

// Rank indexes stay below 100, so no two slots share a score: game index 3, rank index 7 gives
// score 307 and time 7003, and a misplaced record shows.
score_book distinct_book() {
  score_book book;
  for (int g = 0; g < game_count; ++g)
    for (int r = 0; r < rank_count; ++r)
      book[g][r] = entry("player", 100 * g + r, 1000 * r + g);
  return book;
}

std::vector<std::uint8_t> encoded(const score_book& book) {
  // Each call starts a new key_stream; SameBookWritesSameBytes relies on that.
  key_stream keys;
  const score_file_bytes bytes = encode_score_book(book, keys);
  return {bytes.begin(), bytes.end()};
}

TEST(Record, MatchesTheFileLayout) {
  // Stored bytes worked out by hand from the layout and the chain.
  const score_entry e = entry("AB", 0x0102, 0x030405, "'26/12/20");
  record plain{};
  plain[0] = 0x5a;
  plain[1] = 'A';
  plain[2] = 'B';
  // Numbers go low byte first, and the score is split: 0x02 here, its high byte 0x01 at 21, behind
  // the three time bytes.
  plain[17] = 0x02;
  plain[18] = 0x05;
  plain[19] = 0x04;
  plain[20] = 0x03;
  plain[21] = 0x01;
  std::memcpy(&plain[22], "'26/12/20", 9);
  unsigned sum = 0;
  for (int i = 0; i < 31; ++i) sum += plain[i];
  plain[31] = static_cast<std::uint8_t>(sum);
  record stored = plain;
  // The XOR takes the stored byte before, not the plain one: 'A' gives 0x41 ^ 0x5a = 0x1b, then
  // 'B' gives 0x42 ^ 0x1b = 0x59.
  for (int i = 1; i < 32; ++i) stored[i] = plain[i] ^ stored[i - 1];

  EXPECT_EQ(plain_record(e, 0x5a), plain);
  EXPECT_EQ(scramble_record(plain), stored);
  EXPECT_EQ(unscramble_record(stored), plain);
  EXPECT_EQ(entry_from_record(plain), e);
}

TEST(Codec, RoundTripsEveryScoreAndEveryTimeBelow2To24) {
  key_stream keys;
  int wrong_scores = 0;
  for (int score = -32768; score <= 32767; ++score) {
    const score_entry e = entry("x", score, 0);
    wrong_scores += entry_from_record(unscramble_record(
                        scramble_record(plain_record(e, keys.next())))) != e;
  }
  EXPECT_EQ(wrong_scores, 0);
  int wrong_times = 0;
  score_entry e = entry("x", 1, 0);
  for (int time = 0; time < (1 << 24); ++time) {
    e.time = time;
    const record plain = plain_record(e, keys.next());
    wrong_times +=
        entry_from_record(unscramble_record(scramble_record(plain))).time !=
        time;
  }
  EXPECT_EQ(wrong_times, 0);
}

TEST(Codec, TimesFrom2To24LoseTheirUpperBits) {
  // A record has three bytes for the time, so 0x01000005 comes back as 5.
  const score_entry e = entry("x", 1, (1 << 24) + 5);
  EXPECT_EQ(entry_from_record(plain_record(e, 0)).time, 5);
}

TEST(Codec, BookRoundTripKeepsEveryByteOfNamesAndDates) {
  score_book book = distinct_book();
  // A 16-byte name has no terminator in the record; bytes after a
  // terminator are stored as they are.
  book[0][0] = entry("ABCDEFGHIJKLMNOP", 5, 6);
  book[1][1].name[3] = '\0';
  // Equality compares whole arrays, so this byte past the terminator has to survive too.
  book[1][1].name[9] = 'z';
  score_book back;
  const std::vector<std::uint8_t> bytes = encoded(book);
  ASSERT_EQ(bytes.size(), 2240u);
  EXPECT_EQ(decode_score_book(bytes, back), load_status::ok);
  EXPECT_EQ(back, book);
}

TEST(Codec, SameBookWritesSameBytes) {
  EXPECT_EQ(encoded(distinct_book()), encoded(distinct_book()));
}

struct length_case {
  std::size_t length;
  load_status status;
  int records_kept;
};

TEST(Codec, ShortFilesAreClassifiedAndKeepWhatWasRead) {
  const score_book book = distinct_book();
  std::vector<std::uint8_t> bytes = encoded(book);
  bytes.resize(2300, 0xee);  // extra bytes after the 70th record
  // Only whole records count: 330 bytes hold 10, and 2239 hold 69. Short files that end on a full
  // game, such as 320 = 10 * 32, are old_version, other short ones damaged; without one whole
  // record it is not_score_file.
  const length_case cases[] = {
      {0, load_status::not_score_file, 0}, {31, load_status::not_score_file, 0},
      {32, load_status::damaged, 1},       {320, load_status::old_version, 10},
      {330, load_status::old_version, 10}, {352, load_status::damaged, 11},
      {640, load_status::old_version, 20}, {1920, load_status::old_version, 60},
      {2239, load_status::damaged, 69},    {2240, load_status::ok, 70},
      {2300, load_status::ok, 70},
  };
  for (const length_case& c : cases) {
    score_book back;
    // Has to be gone afterwards, even at length 0, where no record is decoded.
    back[0][0] = entry("stale", 1, 1);
    EXPECT_EQ(decode_score_book(std::span(bytes.data(), c.length), back),
              c.status)
        << c.length;
    for (int i = 0; i < 70; ++i) {
      const score_entry& want =
          i < c.records_kept ? book[i / 10][i % 10] : empty_entry;
      ASSERT_EQ(back[i / 10][i % 10], want) << c.length << " record " << i;
    }
  }
}

TEST(Codec, BadChecksumInFirstRecordIsNotAScoreFileLaterIsDamaged) {
  const score_book book = distinct_book();
  for (const int bad : {0, 1, 49, 69}) {
    std::vector<std::uint8_t> bytes = encoded(book);
    // Byte 31 is the checksum and the last of the chain, so the flip leaves the record's other
    // bytes intact. Later records are unaltered, yet expected empty.
    bytes[static_cast<std::size_t>(bad) * 32 + 31] ^= 1;
    score_book back;
    EXPECT_EQ(decode_score_book(bytes, back),
              bad == 0 ? load_status::not_score_file : load_status::damaged);
    for (int i = 0; i < 70; ++i)
      ASSERT_EQ(back[i / 10][i % 10],
                i < bad ? book[i / 10][i % 10] : empty_entry)
          << bad;
  }
}

TEST(Codec, AnyKeyByteDecodes) {
  const score_entry e = entry("k", 7, 8);
  for (int key = 0; key < 256; ++key) {
    const record plain = plain_record(e, static_cast<std::uint8_t>(key));
    const record back = unscramble_record(scramble_record(plain));
    EXPECT_EQ(record_checksum(back), back[31]);
    EXPECT_EQ(entry_from_record(back), e);
  }
}

}  // namespace
