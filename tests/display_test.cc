// The display run, end to end: stdout, stderr and exit status byte for byte.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "cli/options.h"
#include "display/game_table_listing.h"
#include "run_tarvo.h"
#include "text/sjis_texts.h"

namespace {

// Opens each banner and also closes the whole run once, so an expected stdout is a series of
// banner() calls, with any tables, and one last rule.
const std::string rule = "================================================\n";

// With only at 0 the text holds games 1 to 7 in order, otherwise just the game of that number. It
// is built with print_game_table itself, so comparing with it pins which tables appear and where;
// the wording and columns are checked against literal text in the iconv test.
std::string tables(const score_book& book, int only = 0) {
  text_buffer out;
  for (int g = 1; g <= 7; ++g)
    if (only == 0 || only == g) print_game_table(out, book, g);
  return std::string(out.view());
}

// The path goes in as the run is expected to show it, which can differ from the argument typed.
// The status follows the bracket directly, so any space between them has to be part of the status
// text.
std::string banner(const std::string& path, std::string_view status = "") {
  return rule + "[" + path + "]" + std::string(status) + "\n";
}

// The members are initialized before SetUp runs, so book_a is already filled when the files are
// made from it, and each test starts with a fresh directory.
class Display : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.write("a.scr", score_file_bytes_of(book_a));
    // A game is 320 bytes, ten records of 32, so this keeps the 960 bytes of games 1 to 3.
    std::string old = score_file_bytes_of(book_a).substr(0, 3 * 320);
    dir.write("old.scr", old);
    std::string damaged = score_file_bytes_of(book_a);
    // One flipped bit in the record at index 40, counted from 0. With ten records to a game that
    // is record 41, game 5, rank 1, the place the reason line must name.
    damaged[40 * 32 + 3] ^= 1;
    dir.write("damaged.scr", damaged);
    dir.write("text.txt", "not scores at all\n");
  }
  scratch_dir dir;
  score_book book_a = sample_book("a");
};

TEST_F(Display, EveryStatusOfTheBannerLine) {
  ASSERT_EQ(mkdir(dir.file("sub").c_str(), 0755), 0);
  const run_result r = run_tarvo(
      dir.path(),
      {"a.scr", "missing.scr", "damaged.scr", "old.scr", "text.txt", "sub"});
  score_book old_book = book_a;
  // Indexes 3 to 6 are games 4 to 7, which old.scr lacks: they are still listed, with empty
  // entries.
  for (int g = 3; g < 7; ++g) old_book[g].fill(empty_entry);
  const std::string expected =
      banner("a.scr") + tables(book_a) +
      banner("missing.scr", texts::cannot_read.sjis) +
      banner("damaged.scr", texts::bad_content.sjis) +
      banner("old.scr", texts::old_version.sjis) + tables(old_book) +
      banner("text.txt", texts::not_score_file_display.sjis) +
      banner("sub", texts::cannot_read.sjis) + rule;
  EXPECT_EQ(r.out, expected);
  // The reason of each failure to read, and what a damaged file lost.
  EXPECT_EQ(r.err,
            "tarvo: missing.scr: " + error_text(ENOENT) +
                "\n"
                "tarvo: damaged.scr: record 41 (game 5, rank 1) fails its "
                "checksum; entries read: 69 of 70; not shown: tarvo -mt "
                "damaged.scr shows what can be read\n"
                "tarvo: sub: " +
                error_text(EISDIR) + "\n");
  // One file that fails is enough for status 1, though a.scr and old.scr were shown.
  EXPECT_EQ(r.status, 1);
}

// The command the reason line offers reads the file, also one named like
// an option.
TEST_F(Display, TheCommandThatShowsADamagedFileReadsIt) {
  dir.write("-d.scr", dir.read("damaged.scr"));
  // The "--" ends the options, so the leading dash is read as part of a file name. The command
  // offered has no "--" and needs the "./" instead.
  const run_result r = run_tarvo(dir.path(), {"--", "-d.scr"});
  EXPECT_NE(r.err.find("not shown: tarvo -mt ./-d.scr shows"),
            std::string::npos)
      << r.err;
  const run_result shown = run_tarvo(dir.path(), {"-mt", "./-d.scr"});
  EXPECT_EQ(shown.status, 3) << shown.err;
}

TEST_F(Display, ShownFilesExitZeroAndGameSelection) {
  run_result r = run_tarvo(dir.path(), {"a.scr", "old.scr"});
  EXPECT_EQ(r.status, 0);
  r = run_tarvo(dir.path(), {"-n3", "a.scr"});
  EXPECT_EQ(r.out, banner("a.scr") + tables(book_a, 3) + rule);
  EXPECT_EQ(r.status, 0);
  // "-n 3" as one argument reads past the blank; "-n" then "3" is refused
  // (refusal_test.cc), and "./3" is a file.
  r = run_tarvo(dir.path(), {"-n 3", "a.scr"});
  EXPECT_EQ(r.out, banner("a.scr") + tables(book_a, 3) + rule);
  r = run_tarvo(dir.path(), {"-n", "./3", "a.scr"});
  EXPECT_EQ(r.out, banner("./3", texts::cannot_read.sjis) + banner("a.scr") +
                       tables(book_a) + rule);
}

TEST_F(Display, OpenedAsTypedShownNormalized) {
  ASSERT_EQ(mkdir(dir.file("Scores").c_str(), 0755), 0);
  dir.write("Scores/A.SCR", score_file_bytes_of(book_a));
  const run_result r = run_tarvo(
      dir.path(),
      {"-n1", "Scores/A.SCR", "Scores\\A.SCR", "scores/a.scr", "SCORES/A.SCR"});
  // Only the first reaches a file; of the others, which reach none, the last
  // equals one before it with letters folded.
  EXPECT_EQ(r.out, banner("scores/a.scr") + tables(book_a, 1) +
                       banner("scores/a.scr", texts::cannot_read.sjis) +
                       banner("scores/a.scr", texts::cannot_read.sjis) + rule);
  EXPECT_EQ(r.status, 1);
}

TEST_F(Display, ControlBytesInPathsShowAsQuestionMarks) {
  // Three control bytes, ESC, BEL and newline, become one question mark each; the printable
  // characters between them stay.
  const std::string name = "x\x1b]0;owned\x07\n.scr";
  dir.write(name, score_file_bytes_of(book_a));
  const run_result r = run_tarvo(dir.path(), {"-n1", name});
  EXPECT_EQ(r.out, banner("x?]0;owned??.scr") + tables(book_a, 1) + rule);
}

TEST_F(Display, AnEmptyArgumentIsAFileThatCannotBeRead) {
  const run_result r = run_tarvo(dir.path(), {""});
  EXPECT_EQ(r.out, banner("", texts::cannot_read.sjis) + rule);
  EXPECT_EQ(r.status, 1);
}

// Without a file; an option tarvo does not know is refused instead
// (refusal_test.cc).
TEST_F(Display, UsageGoesToStandardErrorWithStatusZero) {
  const std::vector<std::vector<std::string>> cases = {
      {}, {"-mnt"}, {"-n3"}, {"--json", "-"}, {"--wait=5", "--"}};
  for (const auto& args : cases) {
    const run_result r = run_tarvo(dir.path(), args);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, usage_text());
    EXPECT_EQ(r.status, 0);
  }
}

TEST_F(Display, MoreThan32FilesAreCutWithANotice) {
  std::vector<std::string> args;
  std::string expected;
  // 33 names, m0 to m32: the first 32 get a banner and a reason, and m32 appears only in the
  // notice, which comes before the reasons.
  for (int i = 0; i < 33; ++i) {
    args.push_back("m" + std::to_string(i));
    if (i < 32) expected += banner(args.back(), texts::cannot_read.sjis);
  }
  const run_result r = run_tarvo(dir.path(), args);
  EXPECT_EQ(r.out, expected + rule);
  std::string reasons;
  for (int i = 0; i < 32; ++i)
    reasons +=
        "tarvo: m" + std::to_string(i) + ": " + error_text(ENOENT) + "\n";
  EXPECT_EQ(r.err, std::string(texts::too_many_files.sjis) + "\n" +
                       "tarvo: 1 file left out, from m32 on; show them in a "
                       "second run\n" +
                       reasons);
  EXPECT_EQ(r.status, 1);
}

TEST_F(Display, TheListingReadsAsJapaneseThroughIconv) {
  score_book book = book_a;
  // 3725 seconds are 1 hour, 2 minutes and 5 seconds, listed as 01:02:05.
  book[0][0] = entry(std::string(texts::no_name.sjis), 812, 3725);
  dir.write("j.scr", score_file_bytes_of(book));
  const run_result r = run_tarvo(dir.path(), {"-n1", "j.scr"});
  // The listing is in Shift JIS and the literals below are UTF-8, so it is converted before the
  // search.
  const std::string utf8 = iconv_bytes(r.out, "CP932", "UTF-8");
  EXPECT_NE(utf8.find("<カルキュー>\n"
                      "順位  名  前            点  使用時間    日  付  \n"),
            std::string::npos);
  EXPECT_NE(utf8.find("\n  1   名無しの権兵衛   812  01:02:05  '26/12/20\n"),
            std::string::npos)
      << utf8;
}

TEST_F(Display, AFailedWriteToStandardOutputExitsOne) {
  // Writes to /dev/full fail with ENOSPC. The file itself reads well, so the status can only come
  // from the output.
  const run_result r = run_tarvo(dir.path(), {"a.scr"}, {}, "/dev/full");
  EXPECT_EQ(r.status, 1);
}

}  // namespace
