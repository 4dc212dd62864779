/*
 * Tests the Shift-JIS listing at three depths: the play time alone, one entry line, and a game's
 * whole table. The line cases are compared with literal text, blanks and line end included. The
 * table test then builds nine of its ten expected entry lines with line_of and spells out only the
 * one it stored an entry for.
 */
#include "display/game_table_listing.h"

#include <gtest/gtest.h>

#include <cstring>

#include "display/play_time.h"
#include "run_tarvo.h"
#include "text/sjis_texts.h"

namespace {

// Returns a copy, since the buffer the line was written to ends with this call.
std::string line_of(int rank, const score_entry& e) {
  text_buffer out;
  append_entry_line(out, rank, e);
  return std::string(out.view());
}

struct line_case {
  int rank;
  score_entry entry;
  std::string_view line;
};

TEST(EntryLine, Columns) {
  // Counted from 0, the rank stands in columns 0-2, the name in 6-21 and the score right-aligned
  // in 22-25. So -32768, six characters, makes its line two columns longer.
  const line_case cases[] = {
      {1, entry("abc", 0, 0),
       "  1   abc                0  00:00:00  '26/12/20\n"},
      {9, entry("abc", 7, 3661),
       "  9   abc                7  01:01:01  '26/12/20\n"},
      {10, entry("abcdefghijklmnop", 42, 3661 + 86400),
       " 10   abcdefghijklmnop  42  01:01:01  '26/12/20\n"},
      {2, entry("x", 105, 86399),
       "  2   x                105  23:59:59  '26/12/20\n"},
      {3, entry("x", 999, 86400),
       "  3   x                999  00:00:00  '26/12/20\n"},
      // Outside 0-999 the number keeps its last digit in column 25 and uses
      // column 22; wider numbers widen the line.
      {4, entry("x", 1000, 0),
       "  4   x               1000  00:00:00  '26/12/20\n"},
      {4, entry("x", -5, 0),
       "  4   x                 -5  00:00:00  '26/12/20\n"},
      {4, entry("x", -32768, 0),
       "  4   x               -32768  00:00:00  '26/12/20\n"},
      // A short date is padded; control bytes show as "?".
      {5, entry("a\x1b[2J", 1, 0, "'26\0"),
       "  5   a?[2J              1  00:00:00  '26      \n"},
      {6, entry("\x7f", 1, 0, "\t26/12/20"),
       "  6   ?                  1  00:00:00  ?26/12/20\n"},
  };
  for (const line_case& c : cases) EXPECT_EQ(line_of(c.rank, c.entry), c.line);
}

TEST(EntryLine, EmptyEntryAndShiftJisNames) {
  std::string expected = "  1   ";
  expected += texts::nobody.sjis;
  expected += "     0  23:59:59  '00/00/00\n";
  EXPECT_EQ(line_of(1, empty_entry), expected);
  // 47 columns and the line end: the name's 14 bytes take two blanks to fill 16.
  EXPECT_EQ(line_of(1, empty_entry).size(), 48u);

  // 16 bytes of Shift-JIS fill the name columns exactly.
  const std::string_view eight_kanji =
      "\x8e\x52\x93\x63\x91\xbe\x98\x59\x8e\x52\x93\x63\x91\xbe\x98\x59";
  // The 17th byte is the first blank of the score's columns, so a full name must not run into
  // them.
  EXPECT_EQ(line_of(1, entry(eight_kanji, 1, 0)).substr(6, 17),
            std::string(eight_kanji) + " ");
}

TEST(PlayTime, Format) {
  // (1 << 24) - 1 is 16777215 seconds: 194 whole days drop out and 15615 seconds remain, 4 h 20
  // min 15 s.
  const std::pair<int, std::string_view> cases[] = {
      {0, "00:00:00"},     {86399, "23:59:59"},
      {3661, "01:01:01"},  {3661 + 86400, "01:01:01"},
      {86400, "00:00:00"}, {(1 << 24) - 1, "04:20:15"},
  };
  for (const auto& [t, text] : cases) {
    const std::array<char, 8> got = format_play_time(t);
    EXPECT_EQ(std::string_view(got.data(), 8), text) << t;
  }
}

TEST(GameTable, HeadingAndTenLines) {
  score_book book;
  fill_with_empty(book);
  // Indexes count from 0: this is game 7, rank 10.
  book[6][9] = entry("last", 3, 4);
  text_buffer out;
  print_game_table(out, book, 7);
  std::string expected = "------------------------------------------------\n<";
  expected += texts::game_name_7.sjis;
  expected += ">\n";
  expected += texts::table_heading.sjis;
  expected += "\n------------------------------------------------\n";
  for (int k = 1; k <= 9; ++k) expected += line_of(k, empty_entry);
  expected += " 10   last               3  00:00:04  '26/12/20\n";
  EXPECT_EQ(out.view(), expected);
}

}  // namespace
