// Rankings read back from documents: round trips byte for byte, the edits
// scripts make, and every fault a document can have.
#include "json/json_import.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "json/json_listing.h"
#include "run_tarvo.h"
#include "text/sjis_texts.h"

namespace {

std::string exported(const score_book& book, int game = 0) {
  text_buffer out;
  out.append(json_document_start);
  append_json_file(out, true, "t.scr", load_status::ok, "", book, game);
  out.append(json_document_end);
  return std::string(out.view());
}

// The document without its "name_bytes" keys, as one made by hand is.
std::string without_name_bytes(std::string doc) {
  const std::string key = ", \"name_bytes\": \"";
  for (std::size_t at = doc.find(key); at != std::string::npos;
       at = doc.find(key, at))
    doc.erase(at, doc.find('"', at + key.size()) + 1 - at);
  return doc;
}

std::string problems_of(const import_result& r) {
  std::string out;
  for (const import_problem& p : r.problems)
    out +=
        (p.where.empty() ? "" : p.where + ": ") + message_text(p.what) + "\n";
  return out;
}

// Every class of stored byte, in merge order, empty entries last.
score_book odd_book() {
  score_book book;
  fill_with_empty(book);
  const std::string_view names[] = {
      "\xb1\xb2\xdf",                         // half-width katakana
      "a\x85\x40z",                           // a pair CP932 leaves unmapped
      "\xf0\x40\xf9\xfc",                     // the user-defined area
      std::string_view("ab\x8e\0xy\x01", 7),  // a lead byte at the end, and
                                              // bytes after the terminator
      "0123456789ABCDEF",                     // 16 bytes
      "0123456789ABCDE\x8e",                  // 16, a lead byte last
      "\xed\x40\xfa\x5c",                     // NEC and IBM rows of one kanji
      "\x01\x1b[31m\x7f",                     // control bytes
      std::string_view("\0junk", 5),          // an empty stored name
  };
  for (int k = 0; k < 9; ++k)
    book[0][k] = entry(names[k], 900 - 10 * k, 100, "'26/12/20");
  book[1][0] = entry("x", 32767, 0, "\x8e");
  book[1][1] = entry("y", 5, 16777215, std::string_view("'2\0\xb1\x85\x40", 6));
  book[1][2] = entry("z", -32768, 7, "123456789");
  // Ties keep their order; an entry that shows like the empty one and
  // differs after its terminator is not the empty entry.
  book[2][0] = entry("t", 10, 10, "a");
  book[2][1] = entry("u", 10, 10, "b");
  book[2][2] = entry("t", 10, 10, "a");
  for (int g = 3; g < 7; ++g) book[g] = sample_book("p")[g];
  return book;
}

TEST(ImportDocument, AnUnchangedRoundTripKeepsEveryByte) {
  const score_book book = odd_book();
  for (int game : {0, 1, 2}) {
    const import_result r = import_document(exported(book, game), book, game);
    EXPECT_EQ(problems_of(r), "") << game;
    EXPECT_TRUE(r.book == book) << game;
  }
  // Into a file that lacks them, each comes back from the bytes the document
  // gives beside its text, up to its terminators.
  score_book other;
  fill_with_empty(other);
  const std::string doc = exported(book, 1);
  import_result r = import_document(doc, other, 0);
  EXPECT_EQ(problems_of(r), "");
  for (int k = 0; k < rank_count; ++k) {
    const score_entry& e = book[0][k];
    EXPECT_TRUE(r.book[0][k] ==
                entry(field_text(e.name), e.score, e.time, field_text(e.date)))
        << k;
  }
  for (int g = 1; g < game_count; ++g) EXPECT_TRUE(r.book[g] == other[g]);
  // Without them, what the rules refuse is told, as ever.
  r = import_document(without_name_bytes(doc), other, 0);
  EXPECT_EQ(problems_of(r),
            "7:29: files[0].games[0].ranking[1].name (game 1, rank 2): "
            "\"a\xef\xbf\xbdz\" holds "
            "U+FFFD, which Shift-JIS cannot hold\n"
            "9:29: files[0].games[0].ranking[3].name (game 1, rank 4): "
            "\"ab\xef\xbf\xbd\" holds "
            "U+FFFD, which Shift-JIS cannot hold\n"
            "11:29: files[0].games[0].ranking[5].name (game 1, rank 6): "
            "\"0123456789ABCDE\xef\xbf\xbd\" "
            "holds U+FFFD, which Shift-JIS cannot hold\n"
            "13:29: files[0].games[0].ranking[7].name (game 1, rank 8): "
            "\"\\u0001\\u001b[31m\\u007f\" "
            "holds the control characters U+0001 and U+001B\n"
            "14:29: files[0].games[0].ranking[8].name (game 1, rank 9): is "
            "empty; a name holds 1 to "
            "16 bytes\n");
}

TEST(ImportDocument, NewTextsAreStoredWithNulsAfterThem) {
  score_book target;
  fill_with_empty(target);
  const std::string doc =
      R"({"files": [{"games": [{"game": 4, "ranking": [
        {"name": "ｱｲ山田Ωж", "score": 5, "seconds": 1, "date": "'26/12/20"},
        {"name": "\ue000¥", "score": 5, "seconds": 1, "date": "x"},
        {"name": "a\u007fb", "score": 4, "seconds": 1, "date": ""}]}]}]})";
  const import_result r = import_document(doc, target, 0);
  ASSERT_EQ(problems_of(r), "");
  EXPECT_TRUE(r.book[3][0] == entry("\xb1\xb2\x8eR\x93\x63\x83\xb6\x84\x77", 5,
                                    1, "'26/12/20"));
  EXPECT_TRUE(r.book[3][1] == entry("\xf0\x40\x5c", 5, 1, "x"));
  // DEL, which the export shows, comes back, escaped or raw (the date).
  EXPECT_TRUE(r.book[3][2] == entry("a\x7f"
                                    "b",
                                    4, 1, "\x7f"));
  EXPECT_TRUE(r.book[3][3] == empty_entry);
  for (int g : {0, 1, 2, 4, 5, 6}) EXPECT_TRUE(r.book[g] == target[g]);
}

// The bytes beside a name or a date are stored while the text is theirs,
// over the target's own entry of that text; beside another text they are
// passed over. Bytes not in their form are a fault.
TEST(ImportDocument, TheBytesBesideATextAreStoredWhileItIsTheirs) {
  score_book target;
  fill_with_empty(target);
  const std::string canonical = "\x87\x54\xfa\x5c";  // Ⅰ纊 as iconv writes it
  target[0][0] = entry(canonical, 5, 1, "d");
  struct bytes_case {
    const char* members;  // an entry's, but its score and seconds
    score_entry stored;
  };
  const bytes_case cases[] = {
      {R"("name": "Ⅰ纊", "name_bytes": "fa4aed40", "date": "d")",
       entry("\xfa\x4a\xed\x40", 5, 1, "d")},
      {R"("name": "Ⅰ纊", "name_bytes": "FA4AED40", "date": "d")",
       entry("\xfa\x4a\xed\x40", 5, 1, "d")},
      {R"("name": "Ⅰ纊", "date": "d")", target[0][0]},
      {R"("name": "Ⅱ纊", "name_bytes": "fa4aed40", "date": "d")",
       entry("\x87\x55\xfa\x5c", 5, 1, "d")},
      {R"("name": "\ufffd", "name_bytes": "85", "date": "\ufffd",)"
       R"( "date_bytes": "80")",
       entry("\x85", 5, 1, "\x80")},
      {R"("name": "", "name_bytes": "", "date": "\u0001", "date_bytes": "01")",
       entry("", 5, 1, "\x01")},
  };
  for (const bytes_case& c : cases) {
    const std::string doc =
        R"({"files": [{"games": [{"game": 1, "ranking": [{"score": 5, )"
        R"("seconds": 1, )" +
        std::string(c.members) + "}]}]}]}";
    SCOPED_TRACE(doc);
    const import_result r = import_document(doc, target, 0);
    ASSERT_EQ(problems_of(r), "");
    EXPECT_TRUE(r.book[0][0] == c.stored);
    EXPECT_TRUE(r.book[0][1] == empty_entry);
  }
  const std::string doc = R"({"files": [{"games": [{"game": 1, "ranking": [
    {"name": "a", "name_bytes": 61, "score": 1, "seconds": 1, "date": "d"},
    {"name": "a", "name_bytes": "6", "score": 1, "seconds": 1, "date": "d"},
    {"name": "a", "name_bytes": "6g", "score": 1, "seconds": 1, "date": "d"},
    {"name": "a", "name_bytes": "6100", "score": 1, "seconds": 1, "date": "d"},
    {"name": "a", "score": 1, "seconds": 1, "date": "d",
     "date_bytes": "61616161616161616161"}]}]}]})";
  EXPECT_EQ(
      problems_of(import_document(doc, target, 0)),
      "2:33: files[0].games[0].ranking[0].name_bytes (game 1, rank 1): is 61, "
      "not a "
      "string\n"
      "3:33: files[0].games[0].ranking[1].name_bytes (game 1, rank 2): is "
      "\"6\"; "
      "name_bytes holds up to 16 bytes other than 00, two hex digits "
      "each\n"
      "4:33: files[0].games[0].ranking[2].name_bytes (game 1, rank 3): is "
      "\"6g\"; "
      "name_bytes holds up to 16 bytes other than 00, two hex digits "
      "each\n"
      "5:33: files[0].games[0].ranking[3].name_bytes (game 1, rank 4): is "
      "\"6100\"; "
      "name_bytes holds up to 16 bytes other than 00, two hex digits "
      "each\n"
      "7:20: files[0].games[0].ranking[4].date_bytes (game 1, rank 5): is "
      "\"61616161616161616161\"; date_bytes holds up to 9 bytes other "
      "than 00, two hex digits each\n");
}

// A document as --json writes it, edited as a script would.
class Edits : public ::testing::Test {
 protected:
  void SetUp() override {
    book = sample_book("p");
    book[2][3] = empty_entry;  // a placeholder among the results of game 3
    std::rotate(book[2].begin() + 3, book[2].begin() + 4, book[2].end());
    doc = exported(book);
  }

  void replace(const std::string& from, const std::string& to) {
    const std::size_t at = doc.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    doc.replace(at, from.size(), to);
  }

  import_result import(int game = 0) const {
    return import_document(doc, book, game);
  }

  score_book book;
  std::string doc;
};

TEST_F(Edits, ScoresMoveRanksAndTiesKeepTheirOrder) {
  // p5 of game 1 gets the best score; rank says nothing.
  replace(R"("rank": 6, "name": "p5", "score": 850)",
          R"("rank": 6, "name": "p5", "score": 950)");
  // p1 of game 2 ties with p0: the one before it in the document stays first.
  replace(R"("name": "p1", "score": 891)", R"("name": "p1", "score": 901)");
  const import_result r = import();
  ASSERT_EQ(problems_of(r), "");
  score_book want = book;
  std::rotate(want[0].begin(), want[0].begin() + 5, want[0].begin() + 6);
  want[0][0].score = 950;
  want[1][1].score = 901;
  want[1][1].time = 101;
  EXPECT_TRUE(r.book[0] == want[0]);
  EXPECT_EQ(r.book[1][0].name[1], '0');
  EXPECT_EQ(r.book[1][1].name[1], '1');
  EXPECT_EQ(r.book[1][1].score, 901);
}

TEST_F(Edits, EntriesRemovedAddedAndGamesEmptied) {
  // Game 1 loses p0 and p1; game 3 gets a result where it had a placeholder
  // (dropped, as every empty entry is); game 5 is emptied.
  const std::size_t g1 = doc.find("{\"rank\": 1,");
  const std::size_t g1_p2 = doc.find("{\"rank\": 3,");
  doc.erase(g1, g1_p2 - g1);
  replace(R"({"rank": 10, "name": " (誰でもない) ")",
          R"({"name": "new", "score": 1, "seconds": 2, "date": "d"}, )"
          R"({"rank": 10, "name": " (誰でもない) ")");
  const std::size_t g5 = doc.find("\"game\": 5");
  const std::size_t from = doc.find('[', g5);
  const std::size_t to = doc.find(']', from);
  doc.replace(from, to - from + 1, "[]");
  const import_result r = import();
  ASSERT_EQ(problems_of(r), "");
  for (int k = 0; k < 8; ++k) EXPECT_TRUE(r.book[0][k] == book[0][k + 2]);
  EXPECT_TRUE(r.book[0][8] == empty_entry && r.book[0][9] == empty_entry);
  for (int k = 0; k < 9; ++k) EXPECT_TRUE(r.book[2][k] == book[2][k]);
  EXPECT_TRUE(r.book[2][9] == entry("new", 1, 2, "d"));
  for (const score_entry& e : r.book[4]) EXPECT_TRUE(e == empty_entry);
  EXPECT_TRUE(r.book[6] == book[6]);
}

TEST_F(Edits, UntouchedGamesKeepTheirOrderAndTheRestRankAsTheMergeRanks) {
  // Game 6 is stored in an order the merge would change, and the document
  // leaves it as it is; game 1 gets a negative score, which ranks after the
  // empty entries as it would in a file in merge order.
  std::swap(book[5][0], book[5][9]);
  doc = exported(book);
  replace(R"("name": "p9", "score": 810)", R"("name": "p9", "score": -5)");
  const import_result r = import();
  ASSERT_EQ(problems_of(r), "");
  EXPECT_TRUE(r.book[5] == book[5]);
  for (int k = 0; k < 9; ++k) EXPECT_TRUE(r.book[0][k] == book[0][k]);
  EXPECT_EQ(r.book[0][9].score, -5);
  // With room in the game, the empty entries come between.
  replace(R"("name": "p8", "score": 820)", R"("name": "p8", "score": -7)");
  const std::size_t g1 = doc.find("{\"rank\": 1,");
  doc.erase(g1, doc.find("{\"rank\": 2,") - g1);
  const import_result fewer = import();
  ASSERT_EQ(problems_of(fewer), "");
  for (int k = 0; k < 7; ++k) EXPECT_TRUE(fewer.book[0][k] == book[0][k + 1]);
  EXPECT_TRUE(fewer.book[0][7] == empty_entry);
  EXPECT_EQ(fewer.book[0][8].score, -5);
  EXPECT_EQ(fewer.book[0][9].score, -7);
}

TEST_F(Edits, OneGameOnlyWithN) {
  replace(R"("name": "p0", "score": 900)", R"("name": "q0", "score": 900)");
  replace(R"("name": "p0", "score": 902)", R"("name": "q0", "score": 902)");
  const import_result r = import(3);
  ASSERT_EQ(problems_of(r), "");
  EXPECT_TRUE(r.book[0] == book[0]);
  EXPECT_EQ(std::string(r.book[2][0].name.data()), "q0");
  for (int g : {1, 3, 4, 5, 6}) EXPECT_TRUE(r.book[g] == book[g]);
  // Games the document does not list keep the target's content, in its
  // order, even one the merge would rank otherwise.
  score_book unsorted = book;
  std::swap(unsorted[5][0], unsorted[5][9]);
  const import_result one = import_document(exported(book, 3), unsorted, 0);
  ASSERT_EQ(problems_of(one), "");
  EXPECT_TRUE(one.book[5] == unsorted[5]);
  EXPECT_EQ(problems_of(import_document(exported(book, 3), book, 4)),
            "3:13: files[0].games: has no game 4, which -n4 selects\n");
}

struct bad_case {
  std::string_view from;  // in the document below
  std::string_view to;
  std::string_view problems;
};

TEST(ImportDocument, EveryFaultIsToldWithWhereItIs) {
  const std::string base =
      "{\"files\": [{\"path\": \"t.scr\", \"games\": [\n"
      "  {\"game\": 1, \"title\": \"x\", \"ranking\": [\n"
      "    {\"rank\": 1, \"name\": \"Bob\", \"score\": 500, \"seconds\": 60, "
      "\"time\": \"00:01:00\", \"date\": \"'26/12/20\"}]}]}]}";
  const bad_case cases[] = {
      // The text itself, each fault in a sentence of our own.
      {"500,", "500,,",
       "3:45: a key in double quotes should be here, not \",\"\n"},
      {"]}]}]}", "],}]}]}", "3:102: a trailing comma: no member follows it\n"},
      {"\"x\", \"ranking\"", "\"x\" \"ranking\"",
       "2:28: a comma is missing before this member\n"},
      {"\"'26/12/20\"}", "\"'26/12/20}",
       "3:89: the string that begins here is not closed\n"},
      {"\"Bob\"", "Bob",
       "3:25: \"Bob\" is no value of JSON: a text is written in double "
       "quotes, and only true, false and null are bare words\n"},
      {"\"Bob\"", "'Bob'", "3:25: a string is written in double quotes\n"},
      {"\"ranking\": [", "\"ranking: [",
       "2:29: the string that begins here is not closed on its line (a line "
       "end within a string is written \\n)\n"},
      // A quote of the document stops at 40 characters.
      {"500", "a123456789b123456789c123456789d123456789e123456789",
       "3:41: \"a123456789b123456789c123456789d123456789\"... is no value of "
       "JSON: a text is written in double quotes, and only true, false and "
       "null are bare words\n"},
      {"500", "NaN",
       "3:41: \"NaN\" is no value of JSON: a text is written in double "
       "quotes, and only true, false and null are bare words\n"},
      {"\n  {", "\n  // games\n  {", "2:3: JSON has no comments\n"},
      {"Bob", "B\xc3(b", "3:27: the byte \\xC3 is not UTF-8\n"},
      // A NUL is a fault where it is, also after the document's value.
      {"Bob", std::string_view("B\0b", 3),
       "3:27: a NUL byte, which a JSON text cannot hold\n"},
      {"]}]}]}", std::string_view("]}]}]}\n\0junk", 11),
       "4:1: a NUL byte, which a JSON text cannot hold\n"},
      {"]}]}]}", "]}]}]} junk",
       "3:108: text after the document's value: the bare word \"junk\"\n"},
      // Lines end at LF, CR LF and a CR alone.
      {"]}]}]}", "]}]}]}\r\n junk",
       "4:2: text after the document's value: the bare word \"junk\"\n"},
      {"]}]}]}", "]}]}]}\r junk",
       "4:2: text after the document's value: the bare word \"junk\"\n"},
      {"\"seconds\"", "\"sc\\u006fre\": 1, \"seconds\"",
       "3:46: files[0].games[0].ranking[0] (game 1, rank 1): the key \"score\" "
       "is given "
       "twice\n"},
      {"\"seconds\"", "\"score\": 1, \"seconds\"",
       "3:46: files[0].games[0].ranking[0] (game 1, rank 1): the key \"score\" "
       "is given "
       "twice\n"},
      // The shape of the document.
      {"{\"files\": [", "[{\"files\": [",
       "1:1: document: is an array, not an object\n"
       "1:1: the array that begins here is not closed\n"},
      {"\"files\"", "\"file\"", "1:1: document: has no \"files\"\n"},
      // A byte order mark is passed over, and not counted in the column.
      {"{\"files\": [", "\xef\xbb\xbf{\"files\": 2, \"x\": [",
       "1:11: files: is 2, not an array\n"},
      {"[{\"path\"", "1, \"x\": [{\"path\"",
       "1:11: files: is 1, not an array\n"},
      {"[{\"path\"", "[{}, {\"path\"",
       "1:11: files: holds 2 files; a document to import holds exactly one\n"
       "1:12: files[0]: has no \"games\"\n"},
      {"\"games\": [", "\"games\": 1, \"x\": [",
       "1:39: files[0].games: is 1, not an array\n"},
      {"\"game\": 1", "\"game\": 8",
       "2:12: files[0].games[0].game: is 8; a game is 1 to 7\n"},
      {"\"game\": 1", "\"game\": \"1\"",
       "2:12: files[0].games[0].game: is \"1\", not an integer\n"},
      {"\"ranking\"", "\"rankings\"",
       "2:3: files[0].games[0] (game 1): has no \"ranking\"\n"},
      {"[\n    {", "[7, \n    {",
       "2:41: files[0].games[0].ranking[0] (game 1, rank 1): is 7, not an "
       "object\n"},
      {"}]}]}]}", "}]}, {\"game\": 1, \"ranking\": []}]}]}",
       "3:114: files[0].games[1].game (game 1): game 1 is listed twice, also "
       "at "
       "files[0].games[0]\n"},
      // Entries.
      {"\"score\"", "\"scroe\"",
       "3:5: files[0].games[0].ranking[0] (game 1, rank 1): has no \"score\"\n"
       "3:32: files[0].games[0].ranking[0].scroe (game 1, rank 1): is no key "
       "of an entry, "
       "which has name, score, seconds and date, and may have rank, time, "
       "date_iso, vacant, name_bytes and date_bytes\n"},
      // A long key is cut in the path as in any quote: paths are made for
      // every object and array, and a whole key in each would cost its
      // length times their number.
      {"\"score\"", "\"k123456789012345678901234567890123456789012345\"",
       "3:5: files[0].games[0].ranking[0] (game 1, rank 1): has no \"score\"\n"
       "3:32: files[0].games[0].ranking[0][\"k1234567890123456789012345678901"
       "23456789\"...] (game 1, rank 1): is no key of an entry, which has "
       "name, score, seconds and date, and may have rank, time, date_iso, "
       "vacant, name_bytes and date_bytes\n"},
      {"\"Bob\"", "null",
       "3:25: files[0].games[0].ranking[0].name (game 1, rank 1): is null, not "
       "a string\n"},
      // A whole number is an integer however it is written.
      {"500", "500.0", ""},
      {"500", "5e2", ""},
      {"500", "50000e-2", ""},
      {"500", "5E+2", ""},
      {"500", "0.0005e6", ""},
      {"500", "-0", ""},
      {"500", "0e99999999999999999999", ""},
      {"500", "1e-400",
       "3:41: files[0].games[0].ranking[0].score (game 1, rank 1): is 1e-400, "
       "not an integer\n"},
      {"500", "5e99999999999999999999",
       "3:41: files[0].games[0].ranking[0].score (game 1, rank 1): is "
       "5e99999999999999999999; "
       "a score is -32768 to 32767\n"},
      {"500", "500.5",
       "3:41: files[0].games[0].ranking[0].score (game 1, rank 1): is 500.5, "
       "not an integer\n"},
      {"500", "1e400",
       "3:41: files[0].games[0].ranking[0].score (game 1, rank 1): is 1e400; a "
       "score is "
       "-32768 to 32767\n"},
      {"500", "32768",
       "3:41: files[0].games[0].ranking[0].score (game 1, rank 1): is 32768; a "
       "score is "
       "-32768 to 32767\n"},
      {"500", "-99999999999999999999",
       "3:41: files[0].games[0].ranking[0].score (game 1, rank 1): is "
       "-99999999999999999999; "
       "a score is -32768 to 32767\n"},
      {"60", "16777216",
       "3:57: files[0].games[0].ranking[0].seconds (game 1, rank 1): is "
       "16777216; seconds are "
       "0 to 16777215\n"},
      {"60", "-1",
       "3:57: files[0].games[0].ranking[0].seconds (game 1, rank 1): is -1; "
       "seconds are 0 to "
       "16777215\n"},
      {"\"00:01:00\"", "\"00:02:00\"",
       "3:69: files[0].games[0].ranking[0].time (game 1, rank 1): is "
       "\"00:02:00\", but seconds "
       "60 is \"00:01:00\": change seconds, or drop time\n"},
      {"\"00:01:00\"", "60",
       "3:69: files[0].games[0].ranking[0].time (game 1, rank 1): is 60, not a "
       "string\n"},
      // date_iso agrees with date: null exactly where date is no day.
      {"\"'26/12/20\"", "\"'26/12/20\", \"date_iso\": \"2026-12-20\"", ""},
      {"\"'26/12/20\"", "\"x\", \"date_iso\": null", ""},
      {"\"'26/12/20\"", "\"'26/12/20\", \"date_iso\": \"2026-12-21\"",
       "3:114: files[0].games[0].ranking[0].date_iso (game 1, rank 1): is "
       "\"2026-12-21\", but "
       "date \"'26/12/20\" gives \"2026-12-20\": change date to "
       "\"'26/12/21\", or drop date_iso\n"},
      {"\"'26/12/20\"", "\"'26/12/20\", \"date_iso\": null",
       "3:114: files[0].games[0].ranking[0].date_iso (game 1, rank 1): is "
       "null, but date "
       "\"'26/12/20\" gives \"2026-12-20\": change date, or drop date_iso\n"},
      {"\"'26/12/20\"", "\"'26/02/30\", \"date_iso\": \"2026-02-30\"",
       "3:114: files[0].games[0].ranking[0].date_iso (game 1, rank 1): is "
       "\"2026-02-30\", but "
       "date \"'26/02/30\" gives null: change date, or drop date_iso\n"},
      {"\"rank\": 1", "\"vacant\": 1",
       "3:16: files[0].games[0].ranking[0].vacant (game 1, rank 1): is 1, not "
       "true or false\n"},
      {"\"rank\": 1", "\"vacant\": true",
       "3:16: files[0].games[0].ranking[0].vacant (game 1, rank 1): is true, "
       "but the entry is "
       "not the empty one: drop \"vacant\" to keep it, or the entry to remove "
       "it\n"},
      // Names and dates.
      {"Bob", "Bob\xf0\x9f\x98\x80",
       "3:25: files[0].games[0].ranking[0].name (game 1, rank 1): "
       "\"Bob\xf0\x9f\x98\x80\" holds "
       "U+1F600, which Shift-JIS cannot hold\n"},
      {"Bob", "Zo\xc3\xa9 \\ufffd\xc3\xa9",
       "3:25: files[0].games[0].ranking[0].name (game 1, rank 1): \"Zo\xc3\xa9 "
       "\xef\xbf\xbd\xc3\xa9\" holds U+00E9 and U+FFFD, which Shift-JIS "
       "cannot hold\n"},
      {"Bob", "B\\u0000b\\t",
       "3:25: files[0].games[0].ranking[0].name (game 1, rank 1): "
       "\"B\\u0000b\\u0009\" holds "
       "the control characters U+0000 and U+0009\n"},
      {"\"Bob\"", "\"\"",
       "3:25: files[0].games[0].ranking[0].name (game 1, rank 1): is empty; a "
       "name holds 1 to "
       "16 bytes\n"},
      {"Bob", "ゆうしょうしゃのなまえ",
       "3:25: files[0].games[0].ranking[0].name (game 1, rank 1): "
       "\"ゆうしょうしゃのなまえ\" is "
       "22 bytes in Shift-JIS; a name holds at most 16\n"},
      {"Bob", "0123456789abcdefg",
       "3:25: files[0].games[0].ranking[0].name (game 1, rank 1): "
       "\"0123456789abcdefg\" is 17 "
       "bytes in Shift-JIS; a name holds at most 16\n"},
      {"'26/12/20", "'2026/12/20",
       "3:89: files[0].games[0].ranking[0].date (game 1, rank 1): "
       "\"'2026/12/20\" is 11 bytes "
       "in Shift-JIS; a date holds at most 9\n"},
      {"\"'26/12/20\"", "\"\"",
       "3:89: files[0].games[0].ranking[0].date (game 1, rank 1): is empty; a "
       "date holds 1 to "
       "9 bytes\n"},
  };
  score_book target;
  fill_with_empty(target);
  EXPECT_EQ(problems_of(import_document(base, target, 0)), "");
  for (const bad_case& c : cases) {
    std::string doc = base;
    const std::size_t at = doc.find(c.from);
    ASSERT_NE(at, std::string::npos) << c.from;
    doc.replace(at, c.from.size(), c.to);
    const import_result r = import_document(doc, target, 0);
    EXPECT_EQ(problems_of(r), c.problems) << doc;
  }
}

// The name or date of an entry otherwise at fault is told too where no
// entry of the game in the file exports it; one that an entry exports may
// keep that entry's bytes once the rest is right, and is not told.
TEST(ImportDocument, TheNameAndDateOfAnEntryAtFault) {
  score_book target;
  fill_with_empty(target);
  target[1][0] = entry("a\x85\x40z", 5, 1, "'26/12/20");  // "a\ufffdz"
  const std::string doc =
      "{\"files\": [{\"games\": [{\"game\": 2, \"ranking\": [\n"
      "{\"name\": \"a\\ufffdz\", \"score\": \"5\", \"seconds\": 1, "
      "\"date\": \"'26/12/20\"},\n"
      "{\"name\": \"Zo\u00e9\", \"score\": 5, \"seconds\": -1, "
      "\"date\": \"2026-12-20-x\"},\n"
      "{\"name\": \"a\\ufffdz\", \"score\": 5, \"seconds\": 1, "
      "\"date\": \"\", \"x\": 1}]},\n"
      "{\"game\": 3, \"ranking\": [\n"
      "{\"name\": \"a\\ufffdz\", \"score\": 5.5, \"seconds\": 1, "
      "\"date\": \"d\"}]}]}]}";
  EXPECT_EQ(problems_of(import_document(doc, target, 0)),
            "2:31: files[0].games[0].ranking[0].score (game 2, rank 1): is "
            "\"5\", not an integer\n"
            "3:10: files[0].games[0].ranking[1].name (game 2, rank 2): "
            "\"Zo\u00e9\" holds U+00E9, which Shift-JIS cannot hold\n"
            "3:40: files[0].games[0].ranking[1].seconds (game 2, rank 2): is "
            "-1; seconds are 0 to 16777215\n"
            "3:52: files[0].games[0].ranking[1].date (game 2, rank 2): "
            "\"2026-12-20-x\" is 12 bytes in Shift-JIS; a date holds at most "
            "9\n"
            "4:56: files[0].games[0].ranking[2].date (game 2, rank 3): is "
            "empty; a date holds 1 to 9 bytes\n"
            "4:60: files[0].games[0].ranking[2].x (game 2, rank 3): is no key "
            "of an entry, which has name, score, seconds and date, and may "
            "have rank, time, date_iso, vacant, name_bytes and date_bytes\n"
            "6:10: files[0].games[1].ranking[0].name (game 3, rank 1): "
            "\"a\xef\xbf\xbdz\" holds U+FFFD, which Shift-JIS cannot hold\n"
            "6:31: files[0].games[1].ranking[0].score (game 3, rank 1): is "
            "5.5, not an integer\n");
}

// A fault of the text ends what is told: what was read before it, and
// nothing that what comes after could undo, such as the game -n selects.
// The number of a game read after its ranking numbers its faults.
TEST(ImportDocument, AFaultOfTheTextBringsNoOtherFault) {
  score_book target;
  fill_with_empty(target);
  const std::string head =
      "{\"files\": [{\"games\": [\n"
      "{\"ranking\": [{\"name\": \"a\", \"score\": \"1\", \"seconds\": 1, "
      "\"date\": \"d\"}, 7], \"game\": 3},\n";
  const std::string before =
      "2:37: files[0].games[0].ranking[0].score (game 3, rank 1): is \"1\", "
      "not an integer\n"
      "2:70: files[0].games[0].ranking[1] (game 3, rank 2): is 7, not an "
      "object\n";
  EXPECT_EQ(problems_of(import_document(
                head + "{\"game\": 7, \"ranking\": [,]}]}]}", target, 7)),
            before + "3:25: a value should be here, not \",\"\n");
  EXPECT_EQ(
      problems_of(import_document(head + "{\"game\": 6, \"ranking\": []}]}]}",
                                  target, 7)),
      "1:22: files[0].games: has no game 7, which -n7 selects\n" + before);
}

// A game holds ten: more results are a fault, and never reach a table,
// also in game 7, the last of the book, and in game 1, whose excess would
// fill the next games.
TEST(ImportDocument, MoreThanTenResultsNeverReachATable) {
  const score_book target = sample_book("t");
  for (const int game : {1, 7}) {
    for (const int results : {11, 12, 71}) {
      std::string ranking;
      for (int k = 0; k < results; ++k)
        ranking += std::string(k == 0 ? "" : ",") + R"({"name": ")" +
                   std::string(16, static_cast<char>('A' + k % 26)) +
                   R"(", "score": 1, "seconds": 1, "date": "'26/12/20"})";
      const std::string doc = R"({"files": [{"games": [{"game": )" +
                              std::to_string(game) + R"(, "ranking": [)" +
                              ranking + "]}]}]}";
      const import_result r = import_document(doc, target, 0);
      // At the eleventh result.
      EXPECT_EQ(problems_of(r), "1:807: files[0].games[0].ranking (game " +
                                    std::to_string(game) + "): it has " +
                                    std::to_string(results) +
                                    " results; a ranking holds at most 10\n");
      EXPECT_TRUE(r.book == target) << game << " " << results;
    }
  }
}

TEST(ImportDocument, EveryFaultOfOneDocumentAndTheLimits) {
  score_book target;
  fill_with_empty(target);
  const std::string many =
      R"({"files": [{"games": [{"game": 2, "ranking": [
        {"name": "a", "score": 1, "seconds": 1, "date": "d", "date": "e"},
        {"name": "a", "score": "1", "seconds": 1, "date": "d"},
        {"name": "😀", "score": 1, "seconds": 1, "date": ""}]},
        {"game": 0, "ranking": []}], "sources": [{"x": 1, "x": 2}]}]})";
  // By place, whenever each is found.
  EXPECT_EQ(problems_of(import_document(many, target, 0)),
            "2:62: files[0].games[0].ranking[0] (game 2, rank 1): the key "
            "\"date\" is given "
            "twice\n"
            "3:32: files[0].games[0].ranking[1].score (game 2, rank 2): is "
            "\"1\", not an "
            "integer\n"
            "4:18: files[0].games[0].ranking[2].name (game 2, rank 3): \"😀\" "
            "holds U+1F600, "
            "which Shift-JIS cannot hold\n"
            "4:57: files[0].games[0].ranking[2].date (game 2, rank 3): is "
            "empty; a date holds "
            "1 to 9 bytes\n"
            "5:18: files[0].games[1].game: is 0; a game is 1 to 7\n"
            "5:59: files[0].sources[0]: the key \"x\" is given twice\n");
  // Eleven results after the empty entries are dropped.
  std::string ranking;
  for (int k = 0; k < 13; ++k) {
    ranking +=
        k < 11 ? R"({"name": "n", "score": 1, "seconds": 1, "date": "d"},)"
               : R"({"name": " (誰でもない) ", "score": 0, "seconds": 86399,)"
                 R"( "date": "'00/00/00", "vacant": true},)";
  }
  ranking.pop_back();
  EXPECT_EQ(problems_of(import_document(
                R"({"files": [{"games": [{"game": 6, "ranking": [)" + ranking +
                    "]}]}]}",
                target, 0)),
            "1:577: files[0].games[0].ranking (game 6): it has 11 results; a "
            "ranking holds at most 10\n");
  std::string big = R"({"files": [{"games": []}], "x": ")";
  big += std::string(max_document_size - big.size() - 2, 'x') + "\"}";
  EXPECT_EQ(problems_of(import_document(big, target, 0)), "");
  big.insert(big.size() - 2, "x");
  EXPECT_EQ(problems_of(import_document(big, target, 0)),
            "document: is more than 1 MiB (1,048,576 bytes); not read\n");
  EXPECT_EQ(problems_of(import_document(
                std::string(100, '[') + std::string(100, ']'), target, 0)),
            "1:1: document: is an array, not an object\n"
            "1:65: objects and arrays nest more than 64 deep\n");
}

}  // namespace
