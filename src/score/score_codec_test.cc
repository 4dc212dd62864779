/*
 * Holds the score codec to its byte layout and to the way it tells whole, short, damaged and
 * foreign files apart. Most cases encode a book whose entries all differ, break checksums or cut
 * the bytes, decode the result and compare it with a book that lacks just the lost records. Later
 * ones feed it ordinary content, such as text, JSON and a PNG built in memory, which it must
 * refuse, and the example files. Record indexes run from 0 through the whole file, so index 24 is
 * book[2][4], game 3, rank 5.
 */
#include "score/score_codec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "json/json_listing.h"
#include "run_tarvo.h"
#include "score/read_loss.h"
#include "score/read_record.h"
#include "score/record.h"

namespace {

// Points of 100 * g + r differ in each place, so an entry decoded into the wrong slot shows. The
// longest time is 9006 seconds, within a day, which keeps the entries in the games' form for the
// tests that read past a failure.
score_book distinct_book() {
  score_book book;
  for (int g = 0; g < game_count; ++g)
    for (int r = 0; r < rank_count; ++r)
      book[g][r] = entry("player", 100 * g + r, 1000 * r + g);
  return book;
}

// The key stream starts afresh in each call, so equal books give equal bytes; a stream shared
// between calls would carry its position over.
std::vector<std::uint8_t> encoded(const score_book& book) {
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
  // The points are split: the low byte of 0x0102 lies here, the high one at 21, after the three
  // bytes of the time, lowest first.
  plain[17] = 0x02;
  plain[18] = 0x05;
  plain[19] = 0x04;
  plain[20] = 0x03;
  plain[21] = 0x01;
  // The nine characters fill bytes 22 to 30, so the date has no terminator in the record.
  std::memcpy(&plain[22], "'26/12/20", 9);
  unsigned sum = 0;
  for (int i = 0; i < 31; ++i) sum += plain[i];
  // The sum takes in the key byte and keeps its low eight bits: here 670, stored as 158 (0x9e).
  plain[31] = static_cast<std::uint8_t>(sum);
  record stored = plain;
  // Must run upwards, since each byte is XORed with the stored one before it. The key byte stays
  // as it is; 'A' becomes 0x41 ^ 0x5a = 0x1b, then 'B' 0x42 ^ 0x1b = 0x59.
  for (int i = 1; i < 32; ++i) stored[i] = plain[i] ^ stored[i - 1];

  EXPECT_EQ(plain_record(e, 0x5a), plain);
  EXPECT_EQ(scramble_record(plain), stored);
  EXPECT_EQ(unscramble_record(stored), plain);
  EXPECT_EQ(entry_from_record(plain), e);
}

TEST(Codec, RoundTripsEveryScoreAndEveryTimeBelow2To24) {
  key_stream keys;
  // Mismatches are counted and checked once after the loop, which spares an expectation for each
  // of the 16 million times below.
  int wrong_scores = 0;
  // The counter is an int, wider than the field it fills, so that the loop can pass 32767 and end.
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

// The record has three bytes for the time, so 16777221 seconds comes back as 16777221 - 16777216 =
// 5.
TEST(Codec, TimesFrom2To24LoseTheirUpperBits) {
  const score_entry e = entry("x", 1, (1 << 24) + 5);
  EXPECT_EQ(entry_from_record(plain_record(e, 0)).time, 5);
}

TEST(Codec, BookRoundTripKeepsEveryByteOfNamesAndDates) {
  score_book book = distinct_book();
  // A 16-byte name has no terminator in the record; bytes after a
  // terminator are stored as they are.
  book[0][0] = entry("ABCDEFGHIJKLMNOP", 5, 6);
  // The name now ends after "pla", with "er" and a 'z' behind its terminator.
  book[1][1].name[3] = '\0';
  book[1][1].name[9] = 'z';
  score_book back;
  const std::vector<std::uint8_t> bytes = encoded(book);
  ASSERT_EQ(bytes.size(), 2240u);
  EXPECT_EQ(decode_score_book(bytes, back), load_status::ok);
  // The defaulted == compares the arrays whole, so bytes behind a terminator count here, as they
  // would not with same_entry.
  EXPECT_EQ(back, book);
}

TEST(Codec, SameBookWritesSameBytes) {
  EXPECT_EQ(encoded(distinct_book()), encoded(distinct_book()));
}

// `records_kept` is the number of leading records that must come back as written; the slots after
// them must hold empty_entry.
struct length_case {
  std::size_t length;
  load_status status;
  int records_kept;
};

TEST(Codec, ShortFilesAreClassifiedAndKeepWhatWasRead) {
  const score_book book = distinct_book();
  std::vector<std::uint8_t> bytes = encoded(book);
  bytes.resize(2300, 0xee);  // extra bytes after the 70th record
  // Below 32 bytes there is no first record to judge by. Whole games, multiples of 320, read as an
  // older layout, and 330 does too, its 10 odd bytes being less than a record. 352 ends one record
  // into game 2 and so is damaged; 2239 lacks one byte of record 70 and keeps 69.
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
    // An entry left from before must be gone afterwards, even when there are no bytes to decode.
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

// The file of `book` with the checksum of each record of `bad` (from 0)
// broken, `length` bytes of it.
std::vector<std::uint8_t> with_bad(const score_book& book,
                                   const std::vector<int>& bad,
                                   std::size_t length = 2240) {
  std::vector<std::uint8_t> bytes = encoded(book);
  // Byte 31 ends the record's chain, so flipping a bit of it changes the decoded checksum and
  // nothing else: the entry itself stays readable. This comes before the resize, so an index past
  // the cut still lies within the bytes.
  for (const int i : bad) bytes[static_cast<std::size_t>(i) * 32 + 31] ^= 1;
  bytes.resize(length);
  return bytes;
}

// Puts record 0 in front of the bad ones, the case where the file must prove itself by its other
// records.
std::vector<int> first_and(std::vector<int> v) {
  v.insert(v.begin(), 0);
  return v;
}

TEST(Codec, ADamagedFileKeepsEveryRecordThatHolds) {
  const score_book book = distinct_book();
  // `records` counts ten for each game the bytes reach: 352 bytes hold 11 records but reach into
  // game 2, giving 20, and with one of the 11 bad, 10 are taken. The rows with a bad first record
  // stand on both sides of records_that_make_a_score_file: three others holding make the file
  // damaged, two make it no score file.
  const struct {
    const char* what;
    std::vector<int> bad;
    std::size_t length;
    load_status status;
    int taken;
    int records;
  } cases[] = {
      {"the first record", {0}, 2240, load_status::damaged, 69, 70},
      {"the second record", {1}, 2240, load_status::damaged, 69, 70},
      {"the last of a game", {9}, 2240, load_status::damaged, 69, 70},
      {"the first of a game", {10}, 2240, load_status::damaged, 69, 70},
      {"the middle", {24}, 2240, load_status::damaged, 69, 70},
      {"the last record", {69}, 2240, load_status::damaged, 69, 70},
      {"two", {24, 30}, 2240, load_status::damaged, 68, 70},
      {"many", range(20, 45), 2240, load_status::damaged, 45, 70},
      {"a game's every record", range(10, 20), 2240, load_status::damaged, 60,
       70},
      {"four games, one bad", {24}, 1280, load_status::damaged, 39, 40},
      {"a bad record, then a cut", {4}, 352, load_status::damaged, 10, 20},
      {"a bad first record, then a cut", {0}, 128, load_status::damaged, 3, 10},
      {"a bad first record, three others holding", first_and(range(4, 70)),
       2240, load_status::damaged, 3, 70},
      {"a bad first record, two others holding", first_and(range(3, 70)), 2240,
       load_status::not_score_file, 0, 0},
      {"a bad first record, then two",
       {0},
       96,
       load_status::not_score_file,
       0,
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<int>& bad = c.bad;
    const std::vector<std::uint8_t> bytes = with_bad(book, bad, c.length);
    // The whole records within the length; a partial one at the end is not counted.
    const int end = static_cast<int>(c.length / 32);
    score_book back;
    back[0][0] = entry("stale", 1, 1);
    read_extent extent;
    ASSERT_EQ(decode_score_book(bytes, back, &extent), c.status);
    score_book want;
    fill_with_empty(want);
    // A file that is no score file leaves the book all empty, though some of its records may hold.
    if (c.status == load_status::damaged) want = without(book, bad, end);
    EXPECT_EQ(back, want);
    EXPECT_EQ(extent.taken, c.taken);
    EXPECT_EQ(extent.records, c.records);
    // For a file that is no score file the two counts, both 0, are all that is asked of the
    // extent.
    if (c.status != load_status::damaged) continue;
    for (int i = 0; i < 70; ++i)
      EXPECT_EQ(extent.failed.test(static_cast<std::size_t>(i)),
                i < end && std::find(bad.begin(), bad.end(), i) != bad.end())
          << i;
    // All the entries have the games' form, so a record lost here is lost by its checksum or by
    // the cut alone.
    EXPECT_TRUE(extent.unformed.none());
    // The cut is the index of the first record missing from a game begun: 11 for 352 bytes, 4 for
    // 128, and -1 for 1280, which end with game 4.
    EXPECT_EQ(extent.cut, end % 10 != 0 ? end : -1);
    // Read again, the same.
    score_book again;
    read_extent again_extent;
    EXPECT_EQ(decode_score_book(bytes, again, &again_extent), c.status);
    EXPECT_EQ(again, back);
    EXPECT_EQ(again_extent, extent);
  }
}

// Past a failed record only the games' form is taken; before it, any
// record that holds, as ever.
TEST(Codec, PastAFailureOnlyTheGamesFormIsTaken) {
  score_book book = distinct_book();
  book[0][5].time = 90000;  // before the failure: taken
  // One second past the empty entry's 86399, so the first time that no longer fits in a day.
  book[3][0].time = 86400;  // a day
  book[3][1] = entry("x", 5, 5, "yesterday");
  book[4][0].name.fill('\0');  // no name
  book[4][1] = empty_entry;    // the empty slot's form: taken
  const std::vector<std::uint8_t> bytes = with_bad(book, {24});
  score_book back;
  read_extent extent;
  ASSERT_EQ(decode_score_book(bytes, back, &extent), load_status::damaged);
  // Indexes 30, 31 and 40 are book[3][0], book[3][1] and book[4][0], changed above; with the
  // failed 24 they leave 70 - 4 = 66 entries.
  EXPECT_EQ(back, without(book, {24, 30, 31, 40}));
  EXPECT_EQ(extent.taken, 66);
  // to_ullong throws if a bit above 63 is set, so a record of the last six wrongly marked would
  // fail the test too.
  EXPECT_EQ(extent.unformed.to_ullong(),
            (1ull << 30) | (1ull << 31) | (1ull << 40));
  EXPECT_EQ(extent.failed.to_ullong(), 1ull << 24);
}

std::vector<std::uint8_t> source_file(const std::string& path) {
  std::ifstream in(std::string(TARVO_SOURCE_DIR) + "/" + path,
                   std::ios::binary);
  // EXPECT and not ASSERT, which needs a function returning void: a file that does not open is
  // reported, and the caller gets an empty vector.
  EXPECT_TRUE(in) << path;
  return {std::istreambuf_iterator<char>(in), {}};
}

// The CRC-32 PNG chunks carry, worked bit by bit from the lowest.
std::uint32_t crc32(std::string_view bytes) {
  std::uint32_t crc = 0xffffffff;
  for (const char c : bytes) {
    // Without the cast a char of 0x80 or more could be sign-extended and flip the upper 24 bits as
    // well.
    crc ^= static_cast<std::uint8_t>(c);
    // 0 - (crc & 1) is all ones when the low bit is set and 0 otherwise, so the polynomial is
    // applied without a branch.
    for (int k = 0; k < 8; ++k) crc = crc >> 1 ^ (0xedb88320 & (0 - (crc & 1)));
  }
  return ~crc;
}

std::string big_endian(std::uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16),
          static_cast<char>(v >> 8), static_cast<char>(v)};
}

// The length counts the data alone, while the CRC covers the type and the data but not the length.
std::string png_chunk(const std::string& type, const std::string& data) {
  return big_endian(static_cast<std::uint32_t>(data.size())) + type + data +
         big_endian(crc32(type + data));
}

// A 32 x 24 image of colours that change smoothly, its pixels stored as
// they are (a deflate block that is not compressed).
std::string png_image() {
  std::string pixels;
  for (int y = 0; y < 24; ++y) {
    pixels.push_back('\0');  // no filter
    for (int x = 0; x < 32; ++x)
      pixels += {static_cast<char>(x * 8), static_cast<char>(y * 10), '\x80'};
  }
  // Adler-32, which zlib puts after the data: `a` starts at 1, and both sums are kept modulo
  // 65521, the largest prime below 2^16.
  std::uint32_t a = 1, b = 0;
  for (const char c : pixels) {
    a = (a + static_cast<std::uint8_t>(c)) % 65521;
    b = (b + a) % 65521;
  }
  // 24 rows of 1 + 32 * 3 bytes are 2328, well within the 16-bit length of a stored block.
  const auto n = static_cast<std::uint16_t>(pixels.size());
  // The block's length goes low byte first and is followed by its complement, 18 09 e7 f6 for
  // 2328, whereas the Adler-32 sum is big-endian. The explicit 3 takes in the zlib header and the
  // byte that opens a final stored block.
  const std::string zlib =
      std::string("\x78\x01\x01", 3) +
      std::string{static_cast<char>(n), static_cast<char>(n >> 8),
                  static_cast<char>(~n), static_cast<char>(~n >> 8)} +
      pixels + big_endian(b << 16 | a);
  // The end of IHDR gives its length, 5, because a string made from the literal alone would stop
  // at its first NUL.
  return "\x89PNG\r\n\x1a\n" +
         png_chunk("IHDR", big_endian(32) + big_endian(24) +
                               std::string("\x08\x02\x00\x00\x00", 5)) +
         png_chunk("IDAT", zlib) + png_chunk("IEND", "");
}

std::vector<std::uint8_t> bytes_of(const std::string& s) {
  return {s.begin(), s.end()};
}

// What is no score file stays none, the salvage of a bad first record
// notwithstanding; a zero-filled file, whose records all hold, reads whole.
TEST(Codec, OrdinaryFilesReadAsEver) {
  // Past 2240 bytes, so that all 70 records are there to be tried and none is spared by a short
  // file.
  std::string text;
  while (text.size() < 2400)
    text +=
        "Every record is scrambled on its own and carries its own "
        "checksum.\n";
  text_buffer document;
  document.append(json_document_start);
  append_json_file(document, true, "a.scr", load_status::ok, "",
                   distinct_book(), 0);
  document.append(json_document_end);
  // Bytes of 0xFF decode to a key of 0xff followed by zeros: the sum is 0xff and the checksum byte
  // 0, so no record holds.
  const struct {
    const char* what;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"text", bytes_of(text)},
      {"examples/notes.txt", source_file("examples/notes.txt")},
      {"a JSON document", bytes_of(std::string(document.view()))},
      {"a PNG image", bytes_of(png_image())},
      {"0xFF bytes", std::vector<std::uint8_t>(2240, 0xff)},
  };
  score_book empty;
  fill_with_empty(empty);
  for (const auto& c : cases) {
    // With less than one record the file would be refused for its length, and the case would prove
    // nothing about its content.
    ASSERT_GE(c.bytes.size(), 32u) << c.what;
    score_book back;
    EXPECT_EQ(decode_score_book(c.bytes, back), load_status::not_score_file)
        << c.what;
    EXPECT_EQ(back, empty) << c.what;
  }
  score_book back;
  EXPECT_EQ(decode_score_book(std::vector<std::uint8_t>(2240, 0), back),
            load_status::ok);
  // Zeros XOR to zeros and sum to the 0 in the checksum byte. The entries are score_entry{} with
  // time 0, not empty_entry with 86399, which shows that the records were taken and not filled in.
  for (const game_table& table : back)
    for (const score_entry& e : table) EXPECT_EQ(e, score_entry{});
}

// Every record of the examples and of the fuzz seeds has the games' form:
// read past a failed first record, each one that holds is taken.
TEST(Codec, TheExamplesAndSeedsLoseOnlyTheRecordsThatFail) {
  for (const char* path :
       {"examples/alice.scr", "examples/bob.scr", "examples/old.scr",
        "examples/damaged.scr", "fuzz/corpus/score_file/full",
        "fuzz/corpus/score_file/old", "fuzz/corpus/score_file/short",
        "fuzz/corpus/score_file/damaged"}) {
    SCOPED_TRACE(path);
    std::vector<std::uint8_t> bytes = source_file(path);
    // Bytes past the 70th record are ignored by the decoder, so they must not be counted either.
    const std::size_t whole = std::min<std::size_t>(bytes.size() / 32, 70);
    int holding = 0;
    // Starts at 1 because record 0 is broken below and cannot be among those taken.
    for (std::size_t i = 1; i < whole; ++i) {
      record plain;
      holding += read_record_portable(bytes.data() + i * 32, plain);
    }
    bytes[31] ^= 1;
    score_book back;
    read_extent extent;
    EXPECT_EQ(decode_score_book(bytes, back, &extent), load_status::damaged);
    EXPECT_EQ(extent.taken, holding);
    EXPECT_TRUE(extent.unformed.none());
  }
  // The example of a damaged file loses its one bad record.
  score_book back;
  read_extent extent;
  EXPECT_EQ(
      decode_score_book(source_file("examples/damaged.scr"), back, &extent),
      load_status::damaged);
  EXPECT_EQ(extent.taken, 69);
  // Index 24 is 24 / 10 = 2 and 24 % 10 = 4 counted from 0, which the message below tells from 1
  // as game 3, rank 5.
  EXPECT_EQ(extent.failed.to_ullong(), 1ull << 24);
  EXPECT_EQ(message_text(read_loss(extent)),
            "record 25 (game 3, rank 5) fails its checksum; entries read: 69 "
            "of 70");
}

// The key is the first link of the chain and part of the checksum, so it alters the stored bytes
// after it; decoding has to cancel it whatever its value.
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
