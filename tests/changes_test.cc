// --changes end to end: after the run's own lines, the entries that enter
// or leave each game's ten, with the file each came from.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "display/game_table_listing.h"
#include "run_tarvo.h"
#include "text/sjis_texts.h"

namespace {

using strings = std::vector<std::string>;

// Expected output starts with this rule or with done, so a stray line between the run's own output
// and the list fails the test.
const std::string rule = "================================================\n";
const std::string done = std::string(texts::done.sjis) + "\n";
const std::string no_changes = "no changes\n";

// One line of the list, as the listing shows the entry.
std::string line(char sign, int game, int place, const score_entry& e,
                 const std::string& path = "") {
  // Games and places count from 1 here, while the books index from 0: t[0][8] is game 1, place 9.
  // The game must be a single digit, since it is made by adding to '0'.
  text_buffer entry_line;
  append_entry_line(entry_line, place, e);
  std::string text(entry_line.view());
  // Drops the line's last byte, its newline, so that the path can follow on the same line; the
  // newline is put back at the end.
  text.pop_back();
  text = std::string{sign, ' ', static_cast<char>('0' + game)} + text;
  return text + (path.empty() ? "" : "  " + path) + "\n";
}

class Changes : public ::testing::Test {
 protected:
  void SetUp() override {
    fill_with_empty(t);
    for (int r = 0; r < 10; ++r)
      t[0][r] = entry("t" + std::to_string(r), 900 - 10 * r, 100);
    t[0][4] = entry(std::string(texts::no_name.sjis), 860, 100);
    t[0][7] = entry("t0", 830, 100);  // t0's second entry
    t[2][0] = entry("p", 100, 100);
    fill_with_empty(s);
    s[0][0] = entry("z", 905, 50);
    s[0][1] = entry("y", 895, 50);
    s[2][0] = entry("q", 200, 100);
    s[2][1] = entry("p", 100, 100);  // the target has it
    dir.write("t.scr", score_file_bytes_of(t));
    dir.write("s.scr", score_file_bytes_of(s));
    // What survives of s.scr: all but game 1 rank 2.
    std::string damaged = score_file_bytes_of(s);
    damaged[1 * 32 + 9] ^= 1;
    dir.write("d.scr", damaged);
    // And of t.scr, all but game 1 rank 2: t1.
    damaged = score_file_bytes_of(t);
    damaged[1 * 32 + 31] ^= 1;
    dir.write("dt.scr", damaged);
    // Game 1's entries again, all worse than the target's ten.
    score_book worse;
    fill_with_empty(worse);
    worse[0] = t[0];
    for (score_entry& e : worse[0])
      e.score = static_cast<std::int16_t>(e.score - 800);
    dir.write("w.scr", score_file_bytes_of(worse));
  }

  scratch_dir dir;
  score_book t;
  score_book s;
};

TEST_F(Changes, WhatEachMergeChanges) {
  const std::string no_name(texts::no_name.sjis);
  const struct {
    strings args;
    std::string lines;
  } cases[] = {
      // Two enter from the source, pushing two of the target's out; q
      // enters game 3, and p, which both hold, is the target's.
      {{"-mt", "--changes", "t.scr", "s.scr"},
       line('-', 1, 9, t[0][8], "t.scr") + line('-', 1, 10, t[0][9], "t.scr") +
           line('+', 1, 1, s[0][0], "s.scr") +
           line('+', 1, 3, s[0][1], "s.scr") +
           line('+', 3, 1, s[2][0], "s.scr")},
      {{"-mt", "-n3", "--changes", "t.scr", "s.scr"},
       line('+', 3, 1, s[2][0], "s.scr")},
      {{"-mnt", "--changes", "t.scr"}, line('-', 1, 5, t[0][4], "t.scr")},
      {{"-mtu", "--changes", "t.scr"}, line('-', 1, 8, t[0][7], "t.scr")},
      {{"-mt", "--changes", "t.scr", "d.scr"},
       line('-', 1, 10, t[0][9], "t.scr") + line('+', 1, 1, s[0][0], "d.scr") +
           line('+', 3, 1, s[2][0], "d.scr")},
      // A damaged target's entries read are as any: t9, moved up to 9, is
      // pushed out; t1, its record failed, is not listed.
      {{"-mt", "--changes", "dt.scr", "s.scr"},
       line('-', 1, 9, t[0][9], "dt.scr") + line('+', 1, 1, s[0][0], "s.scr") +
           line('+', 1, 3, s[0][1], "s.scr") +
           line('+', 3, 1, s[2][0], "s.scr")},
      {{"-mt", "--changes", "t.scr", "w.scr"}, no_changes},
      {{"-mt", "--changes", "new.scr", "s.scr"},
       line('+', 1, 1, s[0][0], "s.scr") + line('+', 1, 2, s[0][1], "s.scr") +
           line('+', 3, 1, s[2][0], "s.scr") +
           line('+', 3, 2, s[2][1], "s.scr")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1] + " " + c.args[2]);
    const run_result r = run_tarvo(dir.path(), c.args);
    EXPECT_TRUE(r.out.ends_with(rule + c.lines)) << r.out;
  }
  EXPECT_FALSE(dir.exists("new.scr"));
}

TEST_F(Changes, AWritingMergeListsAfterItsLastLine) {
  // This merge writes t.scr but changes none of its entries, so the next run still starts from the
  // ten of SetUp.
  run_result r = run_tarvo(dir.path(), {"-m", "--changes", "t.scr", "w.scr"});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(r.out.ends_with("  w.scr\n" + done + no_changes)) << r.out;
  // Dropping the nameless 860 makes room for one of the two that enter, so only 810 is pushed out
  // and 820 stays, now at place 10. With -n1, q in game 3 is not listed.
  r = run_tarvo(dir.path(), {"-mn", "-n1", "--changes", "t.scr", "s.scr"});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(r.out.ends_with(
      "  s.scr\n" + done + line('-', 1, 5, t[0][4], "t.scr") +
      line('-', 1, 10, t[0][9], "t.scr") + line('+', 1, 1, s[0][0], "s.scr") +
      line('+', 1, 3, s[0][1], "s.scr")))
      << r.out;
}

// The list reads as the listing does in each form, in every language, and
// a document carries it instead.
TEST_F(Changes, TheSameTextInEveryFormAndNoneWithJson) {
  const strings args = {"-mt", "--changes", "t.scr", "s.scr"};
  const run_result sjis = run_tarvo(dir.path(), args);
  for (const char* locale : {"C.UTF-8", "ja_JP.UTF-8"}) {
    const run_result utf8 =
        run_tarvo(dir.path(), args, {}, "", {{"LC_ALL", locale}});
    // Only the part from the last rule on is compared, converted from the stored bytes to UTF-8.
    const std::string tail = sjis.out.substr(sjis.out.rfind(rule));
    EXPECT_TRUE(utf8.out.ends_with(iconv_bytes(tail, "CP932", "UTF-8")))
        << utf8.out;
  }
  const run_result json =
      run_tarvo(dir.path(), {"-mt", "--json", "--changes", "t.scr", "s.scr"});
  EXPECT_EQ(json.status, 0);
  EXPECT_TRUE(json.out.ends_with("]}\n"));
  // A listed z would begin with "+ 1", so its absence shows that no text list was mixed into the
  // document.
  EXPECT_EQ(json.out.find("+ 1"), std::string::npos);
  // Without a merge, import or edit the option is refused, with nothing on standard output.
  const run_result display = run_tarvo(dir.path(), {"--changes", "t.scr"});
  EXPECT_EQ(display.status, 2);
  EXPECT_EQ(display.out, "");
  EXPECT_FALSE(display.err.empty());
}

TEST_F(Changes, AnImportListsWhatItChanged) {
  // The document's game 3 replaces the target's: a merge would have kept p at place 2, but here p
  // leaves. Its values repeat s[2][0], from which the expected line is built.
  dir.write("doc.json",
            "{\"files\": [{\"games\": [{\"game\": 3, \"ranking\": ["
            "{\"name\": \"q\", \"score\": 200, \"seconds\": 100, "
            "\"date\": \"'26/12/20\"}]}]}]}\n");
  const run_result r =
      run_tarvo(dir.path(), {"--import", "doc.json", "--changes", "t.scr"});
  EXPECT_EQ(r.status, 0);
  // Neither line has a path, unlike those of a merge.
  EXPECT_TRUE(r.out.ends_with(done + line('-', 3, 1, t[2][0]) +
                              line('+', 3, 1, s[2][0])))
      << r.out;
}

TEST_F(Changes, AnEditListsWhatItChanged) {
  // A separate directory for temporary files keeps them out of the one that holds the target.
  const scratch_dir tmp;
  // Stands in for an interactive editor: it renames p to r in the file it is given, and relies on
  // the exact spacing of "name": "p" there.
  dir.write("ed.sh",
            "#!/bin/sh\nsed -i 's/\"name\": \"p\"/\"name\": \"r\"/' \"$1\"\n");
  ASSERT_EQ(chmod(dir.file("ed.sh").c_str(), 0755), 0);
  // EDITOR is set and VISUAL emptied so that the caller's own editor settings cannot decide what
  // runs.
  const run_result r =
      run_tarvo(dir.path(), {"--edit", "--changes", "t.scr"}, {}, "",
                {{"LC_ALL", "C"},
                 {"TMPDIR", tmp.path()},
                 {"EDITOR", dir.file("ed.sh")},
                 {"VISUAL", ""}});
  EXPECT_EQ(r.status, 0);
  // A changed name counts as one entry leaving and another entering, though score and place stay
  // the same.
  EXPECT_TRUE(r.out.ends_with(done + line('-', 3, 1, t[2][0]) +
                              line('+', 3, 1, entry("r", 100, 100))))
      << r.out;
}

}  // namespace
