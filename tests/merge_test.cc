// The merge run, end to end: console lines, exit status and the target file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "display/game_table_listing.h"
#include "run_tarvo.h"
#include "text/sjis_texts.h"

namespace {

// Runs the real program with -m, its variants and --import on small score files, and compares what
// it prints and leaves behind with books worked out by hand. The fixture gives each test a target,
// a.scr, and a source, b.scr, whose scores interleave, so the expected merge is mostly
// alternated(b, a). Most tests then narrow or disturb that run: one game, damage, refused targets,
// links, failed writes. Three exit statuses are told apart: 0 when all went in, 3 when the target
// was written but something was left out, 1 when the run could not do its work.
const std::string rule = "================================================\n";
// No newline here, unlike the texts below: a note on the target's state, such as old_version or
// bad_content, may follow on the same line.
const std::string updating(texts::updating.sjis);
const std::string merging = std::string(texts::merging.sjis) + "\n";
const std::string changing = std::string(texts::changing.sjis) + "\n";
const std::string done = std::string(texts::done.sjis) + "\n";
const std::string cannot_write = std::string(texts::cannot_write.sjis) + "\n";

// Scores 900 - 10r + g for "a", five more for "b": merged, they alternate.
score_book shifted_book(const std::string& prefix, int shift) {
  // The shift has to stay below the step of 10 between ranks. With 5, a game's scores run 905,
  // 900, 895, 890 and so on, one from each book in turn and with no ties.
  score_book book = sample_book(prefix);
  for (game_table& t : book)
    for (score_entry& e : t)
      e.score = static_cast<std::int16_t>(e.score + shift);
  return book;
}

// The book with the higher scores goes first, hence alternated(b, a) below. Place k takes entry k
// / 2 of its book, so place 9 is second's entry 4 and entries 5 to 9 of both books drop out.
score_book alternated(const score_book& first, const score_book& second) {
  score_book book;
  for (int g = 0; g < 7; ++g)
    for (int k = 0; k < 10; ++k)
      book[g][k] = k % 2 == 0 ? first[g][k / 2] : second[g][k / 2];
  return book;
}

class Merge : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.write("a.scr", score_file_bytes_of(a));
    dir.write("b.scr", score_file_bytes_of(b));
  }
  // Reads the file again on each call, so it shows what the last run left on disk and not the book
  // a in memory.
  score_book target() const { return book_of(dir.read("a.scr")); }

  scratch_dir dir;
  score_book a = sample_book("a");
  score_book b = shifted_book("b", 5);
};

// With no source named, the run prints the changing text in place of the merging one and lists no
// files. The size is 7 games of 10 records of 32 bytes, 2240 in all, even though no entry is
// filled.
TEST_F(Merge, ANewTargetIsCreatedEmpty) {
  const run_result r = run_tarvo(dir.path(), {"-m", "new.scr"});
  EXPECT_EQ(r.out, "new.scr" + std::string(texts::creating.sjis) + "\n" +
                       changing + done);
  EXPECT_EQ(r.status, 0);
  const std::string written = dir.read("new.scr");
  ASSERT_EQ(written.size(), 2240u);
  score_book empty;
  fill_with_empty(empty);
  EXPECT_EQ(book_of(written), empty);
}

TEST_F(Merge, TwoFilesGiveTheBestTenOfBoth) {
  const run_result r = run_tarvo(dir.path(), {"-m", "a.scr", "b.scr"});
  // An existing target is listed first among the files merged, since its own entries compete too.
  // A new one is not, as the test with the missing directory shows.
  EXPECT_EQ(r.out, "a.scr" + updating + "\n" + merging + "  a.scr\n" +
                       "  b.scr\n" + done);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(target(), alternated(b, a));
}

TEST_F(Merge, TestOutputPrintsAndLeavesTheTarget) {
  const std::string before = dir.read("a.scr");
  const run_result r = run_tarvo(dir.path(), {"-mt", "a.scr", "b.scr"});
  text_buffer listing;
  // print_game_table counts games from 1, while the books are indexed from 0.
  for (int g = 1; g <= 7; ++g) print_game_table(listing, alternated(b, a), g);
  const std::string tables(listing.view());
  EXPECT_EQ(r.out, "a.scr" + updating + "\n" + merging + "  a.scr\n" +
                       "  b.scr\n" + std::string(texts::test_output.sjis) +
                       "\n" + rule + "[a.scr]\n" + tables + rule);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(dir.read("a.scr"), before);
  // Also fails if the run leaves a backup or a temporary file behind.
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"a.scr", "b.scr"}));
}

TEST_F(Merge, OneSelectedGameChangesOnlyThatGame) {
  const run_result r = run_tarvo(dir.path(), {"-m", "-n3", "a.scr", "b.scr"});
  EXPECT_EQ(r.status, 0);
  score_book expected = a;
  // -n3 counts from 1, so the game it selects is index 2.
  expected[2] = alternated(b, a)[2];
  EXPECT_EQ(target(), expected);
}

// The games a merge leaves as they were keep their records, key bytes and
// all, as another program wrote them: a sync tool sees only what changed.
TEST_F(Merge, TheGamesItLeavesKeepTheirBytes) {
  const std::string file = file_with_own_keys(a);
  dir.write("a.scr", file);
  const run_result r = run_tarvo(dir.path(), {"-m", "-n3", "a.scr", "b.scr"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string now = dir.read("a.scr");
  // A game is 320 bytes, ten records of 32. The comparison must be true for six games and false
  // for game 3, so the test also fails if the merge did nothing. Comparing to a bool keeps raw
  // bytes out of the failure message.
  for (std::size_t g = 0; g < 7; ++g)
    EXPECT_EQ(now.substr(g * 320, 320) == file.substr(g * 320, 320), g != 2)
        << "game " << g + 1;
}

TEST_F(Merge, OlderAndDamagedTargetsAreRewrittenWhole) {
  // Two games' worth of records, 640 bytes: the file ends on a game boundary, so it counts as an
  // older version and not as damage, and the run exits 0.
  dir.write("old.scr", score_file_bytes_of(a).substr(0, 2 * 320));
  std::string damaged = score_file_bytes_of(a);
  // Byte 5 of record index 25: 25 / 10 is game index 2 and 25 % 10 is place 5. Flipping a bit
  // changes the byte whatever it held.
  damaged[25 * 32 + 5] ^= 1;
  dir.write("damaged.scr", damaged);

  run_result r = run_tarvo(dir.path(), {"-m", "old.scr"});
  EXPECT_EQ(r.out, "old.scr" + updating + std::string(texts::old_version.sjis) +
                       "\n" + changing + "  old.scr" +
                       std::string(texts::old_version.sjis) + "\n" + done);
  EXPECT_EQ(r.status, 0);
  score_book expected = a;
  for (int g = 2; g < 7; ++g) expected[g].fill(empty_entry);
  ASSERT_EQ(dir.read("old.scr").size(), 2240u);
  EXPECT_EQ(book_of(dir.read("old.scr")), expected);

  r = run_tarvo(dir.path(), {"-m", "damaged.scr"});
  EXPECT_EQ(r.out, "damaged.scr" + updating +
                       std::string(texts::bad_content.sjis) + "\n" + changing +
                       "  damaged.scr" + std::string(texts::bad_content.sjis) +
                       "\n" + done);
  // Written, with what could not be read of it left out.
  EXPECT_EQ(r.status, 3);
  // Starts again from a, because games 3 to 7 were emptied for the older file.
  expected = a;
  // Record 26 (game 3, rank 6) is left out: the game's later entries move
  // up.
  std::copy(a[2].begin() + 6, a[2].end(), expected[2].begin() + 5);
  // The copy moved places 6 to 9 down to 5 to 8, so place 9 still holds a's last entry until it is
  // cleared here.
  expected[2][9] = empty_entry;
  EXPECT_EQ(book_of(dir.read("damaged.scr")), expected);
}

TEST_F(Merge, TargetsThatAreRefusedAreNeverWritten) {
  dir.write("text.txt", "just some text, no scores\n");
  ASSERT_EQ(mkdir(dir.file("sub").c_str(), 0755), 0);
  const std::string aborted(texts::aborted.sjis);
  const struct {
    const char* target;
    std::string out;
  } cases[] = {
      {"text.txt", "text.txt" + aborted +
                       std::string(texts::not_score_file_merge.sjis) + "\n"},
      {"sub", "sub" + aborted + std::string(texts::cannot_read.sjis) + "\n"},
  };
  // The single expected line shows that the run stops at the target: there is no merging text and
  // b.scr is never listed.
  for (const auto& c : cases) {
    const run_result r = run_tarvo(dir.path(), {"-m", c.target, "b.scr"});
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.status, 1);
  }
  EXPECT_EQ(dir.read("text.txt"), "just some text, no scores\n");
  EXPECT_EQ(dir.names(),
            (std::vector<std::string>{"a.scr", "b.scr", "sub", "text.txt"}));
}

// A target a merge or an import creates beside a score file whose name is
// a key or two from its is told, and only then: the run goes on as ever.
TEST_F(Merge, ANewTargetOneSlipFromAScoreFileIsTold) {
  ASSERT_EQ(mkdir(dir.file("sub").c_str(), 0755), 0);
  dir.write("sub/scores.scr", dir.read("a.scr"));
  dir.write("sub/notes.scr", "not a score file's size\n");
  // The document comes from the program's own --json output, so the import case needs no
  // hand-written JSON.
  dir.write("d.json", run_tarvo(dir.path(), {"--json", "b.scr"}).out);
  const struct {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"-m", "sub/score.scr", "b.scr"},
       "tarvo: sub/score.scr is new; did you mean sub/scores.scr?\n"},
      {{"--import", "d.json", "sub/scroes.scr"},
       "tarvo: sub/scroes.scr is new; did you mean sub/scores.scr?\n"},
      {{"-m", "sub/note.scr", "b.scr"}, ""},
      {{"-m", "sub/scores.scr", "b.scr"}, ""},   // not new
      {{"-mt", "sub/score2.scr", "b.scr"}, ""},  // nothing created
  };
  for (const auto& c : cases) {
    const run_result r = run_tarvo(dir.path(), c.args);
    EXPECT_EQ(r.err, c.err) << c.args[1];
    EXPECT_EQ(r.status, 0) << c.args[1];
    // Targets made by one case would be existing score files, and possible near names, for the
    // next. Not every case creates one of these, so the result of unlink is ignored.
    for (const char* name : {"score.scr", "scroes.scr", "note.scr"})
      unlink(dir.file(std::string("sub/") + name).c_str());
  }
}

TEST_F(Merge, ATargetInAMissingDirectoryCannotBeWritten) {
  // The missing directory is noticed only at the write: the target is announced as new and b.scr
  // is read before the run fails.
  const run_result r = run_tarvo(dir.path(), {"-m", "nodir/t.scr", "b.scr"});
  EXPECT_EQ(r.out, "nodir/t.scr" + std::string(texts::creating.sjis) + "\n" +
                       merging + "  b.scr\n" + cannot_write);
  EXPECT_EQ(r.status, 1);
}

TEST_F(Merge, ASymbolicLinkIsWrittenThroughAndStays) {
  ASSERT_EQ(symlink("a.scr", dir.file("link.scr").c_str()), 0);
  const run_result r = run_tarvo(dir.path(), {"-m", "link.scr", "b.scr"});
  EXPECT_EQ(r.status, 0);
  struct stat st;
  // lstat looks at the link itself; stat would follow it and could never report a link. A target
  // replaced by renaming over link.scr would show here as a regular file.
  ASSERT_EQ(lstat(dir.file("link.scr").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(target(), alternated(b, a));
}

TEST_F(Merge, SourcesLeftOutAreReportedAndExitThree) {
  dir.write("text.txt", "no scores\n");
  std::string damaged = score_file_bytes_of(b);
  damaged[1 * 32 + 9] ^= 1;  // game 1 loses its second record
  dir.write("damaged.scr", damaged);
  const run_result r = run_tarvo(
      dir.path(), {"-m", "a.scr", "missing.scr", "text.txt", "damaged.scr"});
  EXPECT_EQ(r.out, "a.scr" + updating + "\n" + merging + "  a.scr\n" +
                       "  missing.scr" + std::string(texts::cannot_read.sjis) +
                       "\n  text.txt" +
                       std::string(texts::not_score_file_merge.sjis) +
                       "\n  damaged.scr" +
                       std::string(texts::bad_content.sjis) + "\n" + done);
  EXPECT_EQ(r.status, 3);
  score_book expected = alternated(b, a);
  // Without b[0][1] the places after a[0][0] close up: a[0][1] comes next, then the two books
  // alternate again from b[0][2]. The place freed at the end goes to b[0][5], which an undamaged b
  // would not have got in.
  expected[0] = {b[0][0], a[0][0], a[0][1], b[0][2], a[0][2],
                 b[0][3], a[0][3], b[0][4], a[0][4], b[0][5]};
  EXPECT_EQ(target(), expected);
}

TEST_F(Merge, FiltersCleanASingleFileInPlace) {
  score_book messy = a;
  messy[0][1] = entry(std::string(texts::no_name.sjis), 880, 5);
  messy[0][2] = entry("a0", 870, 5);  // a0's second entry
  // Only the name is cleared. The score stays, so the entry can be dropped for its name alone.
  messy[0][3].name.fill('\0');        // an empty name
  dir.write("messy.scr", score_file_bytes_of(messy));
  const run_result r = run_tarvo(dir.path(), {"-mnu", "messy.scr"});
  EXPECT_EQ(r.status, 0);
  score_book expected = a;
  // Places 1 to 3 are gone: the no_name entry, the second a0 and the empty name. The first a0,
  // with the higher score, stays, the rest move up, and three empty entries fill the table.
  expected[0] = {a[0][0], a[0][4], a[0][5],     a[0][6],     a[0][7],
                 a[0][8], a[0][9], empty_entry, empty_entry, empty_entry};
  EXPECT_EQ(book_of(dir.read("messy.scr")), expected);
}

// A merge whose result is the target as it was writes nothing: not the
// same bytes under a new inode, not even in place, and makes no copy.
TEST_F(Merge, AMergeThatChangesNothingWritesNothing) {
  // Taking 500 off puts even the best of these scores, around 400, far below the lowest in a, so
  // none of them can enter a table.
  score_book worse = a;
  for (game_table& t : worse)
    for (score_entry& e : t) e.score = static_cast<std::int16_t>(e.score - 500);
  dir.write("worse.scr", score_file_bytes_of(worse));
  // The same results, with other bytes after a name's terminator, which
  // are no part of an entry.
  score_book trailing = a;
  for (game_table& t : trailing) t[0].name[12] = 'x';
  // c.scr differs from a.scr in its bytes but not in its entries, so a check that compared raw
  // records would see a change where there is none.
  dir.write("c.scr", score_file_bytes_of(trailing));
  const struct {
    const char* what;
    std::vector<std::string> args;
    bool linked;  // another hard link: a write would go in place
  } cases[] = {
      {"alone", {"-m", "a.scr"}, false},
      {"the same results and worse ones",
       {"-m", "a.scr", "c.scr", "worse.scr"},
       false},
      {"in place", {"-mnu", "a.scr", "worse.scr"}, true},
      {"one game", {"-m", "-n3", "a.scr", "worse.scr"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string bytes = score_file_bytes_of(a);
    dir.write("a.scr", bytes);
    if (c.linked) {
      ASSERT_EQ(link(dir.file("a.scr").c_str(), dir.file("h.scr").c_str()), 0);
    }
    const timespec long_ago[2] = {{1000000000, 0}, {1000000000, 0}};
    // Has to come after the link and before the first stat, as both link and utimensat update the
    // ctime that is compared below.
    ASSERT_EQ(utimensat(AT_FDCWD, dir.file("a.scr").c_str(), long_ago, 0), 0);
    struct stat before {};
    ASSERT_EQ(stat(dir.file("a.scr").c_str(), &before), 0);
    const run_result r = run_tarvo(dir.path(), c.args);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.out.ends_with(done)) << r.out;
    struct stat after {};
    ASSERT_EQ(stat(dir.file("a.scr").c_str(), &after), 0);
    // The inode reveals a file renamed over the target and the old mtime a write in place. The
    // ctime cannot be set through utimensat, so it would also give away a write that put the mtime
    // back.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_sec, 1000000000);
    EXPECT_EQ(after.st_ctim.tv_sec, before.st_ctim.tv_sec);
    EXPECT_EQ(after.st_ctim.tv_nsec, before.st_ctim.tv_nsec);
    EXPECT_TRUE(dir.read("a.scr") == bytes);
    EXPECT_FALSE(dir.exists("a.scr.bak"));
    if (c.linked) {
      // The case after this one expects a target with a single name.
      ASSERT_EQ(unlink(dir.file("h.scr").c_str()), 0);
    }
  }
  // One that changes it writes it, as ever.
  const timespec long_ago[2] = {{1000000000, 0}, {1000000000, 0}};
  // The counterpart to the cases above: it shows that a real write does move the mtime, so their
  // checks can fail.
  ASSERT_EQ(utimensat(AT_FDCWD, dir.file("a.scr").c_str(), long_ago, 0), 0);
  ASSERT_EQ(run_tarvo(dir.path(), {"-m", "a.scr", "b.scr"}).status, 0);
  struct stat st {};
  ASSERT_EQ(stat(dir.file("a.scr").c_str(), &st), 0);
  EXPECT_NE(st.st_mtim.tv_sec, 1000000000);
}

TEST_F(Merge, AFailedWriteLeavesTheTargetIntact) {
  if (access("/usr/bin/strace", X_OK) != 0) GTEST_SKIP() << "no strace";
  const std::string before = dir.read("a.scr");
  const run_result r =
      run_tarvo(dir.path(), {"-m", "a.scr", "b.scr"},
                {"/usr/bin/strace", "-f", "-o", "/dev/null", "-e",
                 "trace=fsync", "-e", "inject=fsync:error=EIO"});
  EXPECT_EQ(r.out, "a.scr" + updating + "\n" + merging + "  a.scr\n" +
                       "  b.scr\n" + cannot_write);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(dir.read("a.scr"), before);
  // Neither a half-finished new file nor a backup may remain after the failure.
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"a.scr", "b.scr"}));
}

TEST_F(Merge, AFailedWriteToStandardOutputExitsOne) {
  // Writes to /dev/full fail with ENOSPC. Under -mt the printed tables are the whole result, so
  // losing them has to show in the exit status.
  const run_result r =
      run_tarvo(dir.path(), {"-mt", "a.scr", "b.scr"}, {}, "/dev/full");
  EXPECT_EQ(r.status, 1);
}

}  // namespace
