/*
 * Runs target::take and target::save against a fake disk, and checks the exact lines they print,
 * the calls the disk was asked for and what they return. The save tests go through tables: a case
 * first puts a file (or none) on the disk and takes it, only then sets how the copy or the
 * replacement is to go, and then saves. All cases of a test share one fixture, so both the printed
 * text and the fake's settings carry over from case to case. The backup names are checked at the
 * end without a disk.
 */
#include "target/target.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "fakes.h"
#include "merge/merge.h"
#include "run_tarvo.h"
#include "score/score_codec.h"
#include "text/sjis_texts.h"

namespace {

// Both consoles write to one memory stream, in order.
class Save : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(stream, nullptr);
    fill_with_empty(book);
    disk.failure = 0;
  }
  void TearDown() override {
    // The stream must be closed before its buffer is freed: until then open_memstream still owns
    // and may move it.
    std::fclose(stream);
    std::free(buffer);
  }
  std::string written() {
    // open_memstream brings `buffer` and `size` up to date only on a flush or close, so both
    // consoles are written through before they are read. The result is everything printed since
    // the test began, not just the last case's lines.
    out.write_through();
    err.write_through();
    return {buffer, size};
  }

  char* buffer = nullptr;
  std::size_t size = 0;
  // Declared after `buffer` and `size`, since members are initialized in this order: their own
  // initializers would otherwise wipe out what open_memstream stored in them.
  FILE* stream = open_memstream(&buffer, &size);
  console out{stream, text_form::sjis};
  console err{stream, text_form::sjis};
  fake_disk disk;
  // The one file named here is the target, which is why the expected lines all speak of t.scr.
  run_settings settings = [] {
    run_settings s;
    s.mode_flags = merge_run;
    s.files = {"t.scr"};
    return s;
  }();
  score_book working{};
  score_book accumulator{};
  // Built from the members above, so it has to stay below them.
  run merge{settings, run_kind::merge, working, accumulator, disk, out, err};
  // What file_of encodes. The save tests change one score in a copy of it to get a result that
  // differs from the file.
  score_book book{};

  // The target's bytes for what a take is to find: a whole file, a damaged
  // one, or none.
  std::optional<std::string> file_of(target_kind kind) const {
    key_stream keys;
    const score_file_bytes bytes = encode_score_book(book, keys);
    std::string whole(bytes.begin(), bytes.end());
    if (kind == target_kind::created) return std::nullopt;
    // Flips one bit and keeps the length, so the file is still recognized as a score file and is
    // taken as damaged, not refused as "no scores" is.
    if (kind == target_kind::damaged) whole[40] ^= 1;
    return whole;
  }
};

// Gives a std::string so that the tables can join texts with +. The bytes are Shift-JIS, the form
// both consoles of the fixture are set to.
std::string s(const texts::sjis_text& t) { return std::string(t.sjis); }

// The reason lines, in English as the tests run.
const std::string wait_over =
    "waited, but the other write did not end, so nothing was written";
const std::string changed =
    "the file changed after it was read, so nothing was written";
const std::string kept_as_bak =
    "damaged, so the original file is kept as t.scr.bak";
const std::string foreign =
    "another user's file in a sticky directory that all may write, so it is "
    "not written; copy it into a directory of your own and write the copy";

// Covers take alone. A refusal prints its reason line after the target's line only in some cases:
// content that is no score file is explained on the target's line itself, while a system error, a
// wait that ran out and a foreign file each add a line.
TEST_F(Save, WhatTakingTheTargetFoundIsItsLine) {
  key_stream keys;
  const score_file_bytes bytes = encode_score_book(book, keys);
  std::string damaged(bytes.begin(), bytes.end());
  damaged[40] ^= 1;
  const struct {
    platform::target_state state;
    std::string content;
    int failure;
    target_kind kind;
    std::string lines;
  } cases[] = {
      {platform::target_state::read, std::string(bytes.begin(), bytes.end()), 0,
       target_kind::existing, "t.scr" + s(texts::updating) + "\n"},
      {platform::target_state::read, damaged, 0, target_kind::damaged,
       "t.scr" + s(texts::updating) + s(texts::bad_content) + "\n"},
      {platform::target_state::read, "no scores", 0, target_kind::refused,
       "t.scr" + s(texts::aborted) + s(texts::not_score_file_merge) + "\n"},
      {platform::target_state::missing, "", 0, target_kind::created,
       "t.scr" + s(texts::creating) + "\n"},
      {platform::target_state::not_regular, "", EISDIR, target_kind::refused,
       "t.scr" + s(texts::aborted) + s(texts::cannot_read) +
           "\ntarvo: t.scr: " + error_text(EISDIR) + "\n"},
      {platform::target_state::lock_timeout, "", 0, target_kind::refused,
       "t.scr" + s(texts::aborted) + "\ntarvo: t.scr: " + wait_over + "\n"},
      {platform::target_state::foreign, "", 0, target_kind::refused,
       "t.scr" + s(texts::aborted) + "\ntarvo: t.scr: " + foreign + "\n"},
  };
  // How much of the shared stream earlier cases have filled. If the first case printed 20 bytes,
  // the second is compared from byte 20 on.
  std::size_t seen = 0;
  for (const auto& c : cases) {
    disk.refuse_with = c.state;
    disk.target_file = c.content;
    disk.failure = c.failure;
    target t(merge);
    EXPECT_EQ(t.take(), c.kind);
    const std::string all = written();
    EXPECT_EQ(all.substr(seen), c.lines);
    seen = all.size();
  }
}

// The calls matter as much as the lines: a damaged file is copied before it is replaced, a failed
// copy leaves no replace call at all, and release comes last however the save ends. An empty
// copy_name with a copy failure puts the blame on t.scr, a filled one on t.scr.bak.
TEST_F(Save, HowTheSaveEndedIsItsLine) {
  const std::string done = s(texts::done) + "\n";
  const std::string cannot = s(texts::cannot_write) + "\n";
  const struct {
    target_kind kind;
    int copy_failure;
    std::string copy_name;
    platform::replace_result result;
    int failure;
    bool saved;
    std::vector<std::string> asked;
    std::string lines;
  } cases[] = {
      {target_kind::existing,
       0,
       "",
       platform::replace_result::done,
       0,
       true,
       {"replace 2240", "release"},
       done},
      {target_kind::damaged,
       0,
       "t.scr.bak",
       platform::replace_result::done,
       0,
       true,
       {"keep_copy", "replace 2240", "release"},
       "tarvo: t.scr: " + kept_as_bak + "\n" + done},
      // A copy that cannot be made is named; nothing is replaced.
      {target_kind::damaged,
       ENOSPC,
       "t.scr.bak",
       platform::replace_result::done,
       0,
       false,
       {"keep_copy", "release"},
       cannot + "tarvo: t.scr.bak: " + error_text(ENOSPC) + "\n"},
      // The target itself could not be read for the copy.
      {target_kind::damaged,
       EIO,
       "",
       platform::replace_result::done,
       0,
       false,
       {"keep_copy", "release"},
       cannot + "tarvo: t.scr: " + error_text(EIO) + "\n"},
      {target_kind::created,
       0,
       "",
       platform::replace_result::changed,
       0,
       false,
       {"replace 2240", "release"},
       cannot + "tarvo: t.scr: " + changed + "\n"},
      {target_kind::existing,
       0,
       "",
       platform::replace_result::failed,
       EINTR,
       false,
       {"replace 2240", "release"},
       cannot + "tarvo: t.scr: " + error_text(EINTR) + "\n"},
  };
  // A result the target does not hold already, so that it is written.
  score_book result = book;
  result[0][0].score = 9;
  std::size_t seen = 0;
  for (const auto& c : cases) {
    // Empty for target_kind::created, which removes the file an earlier case left on the disk.
    disk.target_file = file_of(c.kind);
    target t(merge);
    t.take(true);
    // Drops the calls the take made, so that `asked` lists those of the save alone. The failures
    // are set after the take for the same reason: they are meant for the save.
    disk.asked.clear();
    disk.copy_failure = c.copy_failure;
    disk.copy_name = c.copy_name;
    disk.replace_with = c.result;
    disk.failure = c.failure;
    EXPECT_EQ(t.save(result), c.saved);
    EXPECT_EQ(disk.asked, c.asked);
    const std::string all = written();
    EXPECT_EQ(all.substr(seen), c.lines);
    seen = all.size();
  }
}

// Past the commit point, what the file holds after the faults is what the
// line says: the new content is written (the fault a reason line, exit
// status 1 where it is not known to be on disk), neither whole is not.
TEST_F(Save, WhatTheFileHoldsAfterAFaultIsItsLine) {
  const std::string eio = error_text(EIO);
  const std::string enospc = error_text(ENOSPC);
  const struct {
    platform::replace_result result;
    int restore_failure;
    bool written;
    int status;
    std::string lines;
  } cases[] = {
      {platform::replace_result::done_after_fault, ENOSPC, true, 0,
       s(texts::done) + "\ntarvo: t.scr: " + eio +
           "; the old content could not be put back (" + enospc +
           "), so the file holds the new content, written again and "
           "synced\n"},
      {platform::replace_result::done_after_fault, 0, true, 0,
       s(texts::done) + "\ntarvo: t.scr: " + eio +
           "; the file holds the new content, written again and synced\n"},
      {platform::replace_result::unsynced, ENOSPC, true, 1,
       s(texts::done) + "\ntarvo: t.scr: " + eio +
           "; the old content could not be put back (" + enospc +
           "), so the file holds the new content, but it could not be "
           "synced\n"},
      {platform::replace_result::unsynced, 0, true, 1,
       s(texts::done) + "\ntarvo: t.scr: " + eio +
           "; the file holds the new content, but it could not be synced\n"},
      {platform::replace_result::broken, ENOSPC, false, 1,
       s(texts::cannot_write) + "\ntarvo: t.scr: " + eio +
           "; the old content could not be put back (" + enospc +
           "), so the file holds neither the old content nor the new "
           "whole\n"},
  };
  score_book result = book;
  result[0][0].score = 9;
  std::size_t seen = 0;
  for (const auto& c : cases) {
    disk.target_file = file_of(target_kind::existing);
    target t(merge);
    t.take(true);
    disk.replace_with = c.result;
    disk.failure = EIO;
    disk.restore_failure = c.restore_failure;
    EXPECT_EQ(t.save(result), c.written);
    // The target must remember the same answer that save returned.
    EXPECT_EQ(t.written(), c.written);
    EXPECT_EQ(t.status(), c.status);
    const std::string all = written();
    EXPECT_EQ(all.substr(seen), c.lines);
    seen = all.size();
  }
}

// A file that took the missing target's name meanwhile is taken under its
// lock and written as the run makes of it; what is no score file, or what
// a run finds that has no way to take it or makes nothing of it, is a
// change.
TEST_F(Save, AFileThatTookTheNameOfANewTargetIsTakenAndWritten) {
  key_stream keys;
  score_book theirs = book;
  // The mark by which the rebase shows that it was handed this file's content.
  theirs[0][0].score = 7;
  const score_file_bytes bytes = encode_score_book(theirs, keys);
  std::vector<std::uint8_t> damaged(bytes.begin(), bytes.end());
  damaged[40] ^= 1;
  const std::string done = s(texts::done) + "\n";
  const std::string cannot = s(texts::cannot_write) + "\n";
  const std::string meanwhile =
      "tarvo: t.scr: another write created this file meanwhile, so it is "
      "read again and written into\n";
  // The call lists show how far each case gets: a second replace follows only when the file could
  // be taken and the rebase made a book. Without a rebase there is not even a second take, and a
  // damaged file is copied between the take and the second replace.
  const struct {
    std::vector<std::uint8_t> there;
    platform::target_state state;
    bool rebases;
    bool saved;
    std::vector<std::string> asked;
    std::string lines;
    bool gives_none = false;  // the rebase makes no book of it
  } cases[] = {
      {std::vector<std::uint8_t>(bytes.begin(), bytes.end()),
       platform::target_state::read,
       true,
       true,
       {"replace 2240", "take", "replace 2240", "release"},
       meanwhile + done},
      {damaged,
       platform::target_state::read,
       true,
       true,
       {"replace 2240", "take", "keep_copy", "replace 2240", "release"},
       meanwhile + "tarvo: t.scr: " + kept_as_bak + "\n" + done},
      {{'n', 'o', 't', '\n'},
       platform::target_state::read,
       true,
       false,
       {"replace 2240", "take", "release"},
       cannot + "tarvo: t.scr: " + changed + "\n"},
      {{},
       platform::target_state::lock_timeout,
       true,
       false,
       {"replace 2240", "take", "release"},
       cannot + "tarvo: t.scr: " + wait_over + "\n"},
      {{},
       platform::target_state::foreign,
       true,
       false,
       {"replace 2240", "take", "release"},
       cannot + "tarvo: t.scr: " + foreign + "\n"},
      {std::vector<std::uint8_t>(bytes.begin(), bytes.end()),
       platform::target_state::read,
       false,
       false,
       {"replace 2240", "release"},
       cannot + "tarvo: t.scr: " + changed + "\n"},
      {std::vector<std::uint8_t>(bytes.begin(), bytes.end()),
       platform::target_state::read,
       true,
       false,
       {"replace 2240", "take", "release"},
       cannot + "tarvo: t.scr: " + changed + "\n",
       true},
  };
  std::size_t seen = 0;
  for (const auto& c : cases) {
    // The case before left its file and perhaps a refusing state behind; both are undone so that
    // this take finds no file.
    disk.target_file.reset();
    disk.refuse_with = platform::target_state::read;
    target t(merge);
    // The rest of a case means nothing unless the target was missing at first, so a failure here
    // ends the test.
    ASSERT_EQ(t.take(true), target_kind::created);
    disk.asked.clear();
    // From here on the disk acts as if another run had created the file after the take; doing this
    // any earlier would make it an ordinary existing target.
    disk.appeared = 1;
    disk.target_file = std::string(c.there.begin(), c.there.end());
    disk.refuse_with = c.state;
    // Stays 0 unless the rebase is called.
    int seven = 0;
    const rebase_book rebase =
        [&seven, &c](const score_book& there) -> std::optional<score_book> {
      seven = there[0][0].score;
      if (c.gives_none) return std::nullopt;
      score_book made = there;  // a result that file does not hold yet
      made[1][0].score = 1;
      return made;
    };
    // An empty rebase_book stands for a run that has no way to take the other file.
    EXPECT_EQ(t.save(book, c.rebases ? rebase : rebase_book{}), c.saved);
    EXPECT_EQ(disk.asked, c.asked);
    // The condition groups as (saved || gives_none) ? 7 : 0. The rebase sees 7 even from the
    // damaged file, and also when it then gives no book; in the other failing cases it must not be
    // called.
    EXPECT_EQ(seven, c.saved || c.gives_none ? 7 : 0);
    const std::string all = written();
    EXPECT_EQ(all.substr(seen), c.lines);
    seen = all.size();
  }
}

}  // namespace

namespace {

// Number 0 adds no number, a directory in the path is kept, and 9999 is the last name: 10000 gives
// an empty string, which tells the caller to stop trying.
TEST(BackupName, BakThenNumberedUntilTheLast) {
  EXPECT_EQ(backup_name("t.scr", 0), "t.scr.bak");
  EXPECT_EQ(backup_name("t.scr", 1), "t.scr.bak.1");
  EXPECT_EQ(backup_name("sub/t.scr", 12), "sub/t.scr.bak.12");
  EXPECT_EQ(backup_name("t.scr", 9999), "t.scr.bak.9999");
  EXPECT_EQ(backup_name("t.scr", 10000), "");
}

}  // namespace
