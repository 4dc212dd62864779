// What tarvo does to files, end to end: names are files, the same file is
// the same file, a merge keeps each result once, a damaged target is kept,
// the replaced file stays what it was, an interrupted save cleans up, and
// every failure says why.
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "run_tarvo.h"
#include "text/sjis_texts.h"

namespace {

using strings = std::vector<std::string>;

// No newline here: the expected output puts the target's name before this text and the line break
// after it. `done` below has its newline, so `ends_with(done)` also proves that nothing is printed
// after it.
const std::string updating(texts::updating.sjis);
const std::string done = std::string(texts::done.sjis) + "\n";

// Puts one result at game 1, rank 1 and leaves the rest empty, so a merge of two such books has
// just two results to rank.
score_book one_result(const std::string& name, int score) {
  score_book book;
  fill_with_empty(book);
  book[0][0] = entry(name, score, 10);
  return book;
}

// Each test starts from two intact files in a directory of its own. Bob's 200 beats alice's 100,
// so finding `b[0][0]` at the top of a.scr after a merge proves that b.scr was read and the target
// rewritten.
class Files : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.write("a.scr", score_file_bytes_of(a));
    dir.write("b.scr", score_file_bytes_of(b));
  }
  scratch_dir dir;
  score_book a = one_result("alice", 100);
  score_book b = one_result("bob", 200);
};

// The name -m.scr begins like the merge option. Were the expanded name parsed again as an
// argument, the run could merge instead of list, so a.scr is compared with its earlier bytes as
// well.
TEST_F(Files, ANameAPatternGivesIsAFile) {
  dir.write("-m.scr", dir.read("b.scr"));
  const std::string before = dir.read("a.scr");
  run_result r = run_tarvo(dir.path(), {"-n1", "*.scr"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("[-m.scr]\n"), std::string::npos);
  EXPECT_NE(r.out.find("[a.scr]\n"), std::string::npos);
  EXPECT_EQ(dir.read("a.scr"), before);
  // After "--" every argument is a file, as a shell's expansion gives them.
  r = run_tarvo(dir.path(), {"-n1", "--", "-m.scr", "a.scr"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("[-m.scr]\n"), std::string::npos);
  EXPECT_EQ(dir.read("a.scr"), before);
}

TEST_F(Files, TheSameFileIsTheSameFile) {
  // This needs a file system that tells case apart; on another, the write would replace a.scr
  // itself.
  dir.write("A.scr", dir.read("b.scr"));
  run_result r = run_tarvo(dir.path(), {"-m", "a.scr", "A.scr"});
  EXPECT_EQ(r.out, "a.scr" + updating + "\n" +
                       std::string(texts::merging.sjis) +
                       "\n  a.scr\n  a.scr\n" + done);
  // Bob's result can only have come from A.scr, so a name that differs in case alone was not taken
  // for the target.
  EXPECT_EQ(book_of(dir.read("a.scr"))[0][0], b[0][0]);

  // The directory must exist for sub/../a.scr to resolve, although nothing is put in it.
  ASSERT_EQ(mkdir(dir.file("sub").c_str(), 0755), 0);
  ASSERT_EQ(symlink("a.scr", dir.file("link").c_str()), 0);
  r = run_tarvo(dir.path(), {"-m", "a.scr", "./a.scr", "link", "sub/../a.scr",
                             dir.file("a.scr")});
  // All four sources are the target under other spellings: a dot path, a symbolic link, a detour
  // through sub and an absolute path. None is listed as a source, and the heading is the one for
  // changing a file, not for merging.
  EXPECT_EQ(r.out, "a.scr" + updating + "\n" +
                       std::string(texts::changing.sjis) + "\n  a.scr\n" +
                       done);
}

// Two files that hold the same tied results in another order, synced both
// ways round after round, keep each result once.
TEST_F(Files, SyncingBothWaysKeepsEachResultOnce) {
  // Both books hold X and Z with equal numbers, one as X, Z and the other as Z, X. A merge that
  // compared results by rank would take the other file's X for a new one and add it again each
  // round.
  score_book one;
  fill_with_empty(one);
  score_book two = one;
  const score_entry x = entry("X", 50, 10);
  const score_entry z = entry("Z", 50, 10);
  one[0][0] = x;
  one[0][1] = z;
  two[0][0] = z;
  two[0][1] = x;
  dir.write("a.scr", score_file_bytes_of(one));
  dir.write("b.scr", score_file_bytes_of(two));
  for (int round = 0; round < 3; ++round) {
    ASSERT_EQ(run_tarvo(dir.path(), {"-m", "a.scr", "b.scr"}).status, 0);
    ASSERT_EQ(run_tarvo(dir.path(), {"-m", "b.scr", "a.scr"}).status, 0);
  }
  // The whole game is compared, so a third entry would show as well as a swapped pair: each file
  // keeps the order it had for the tie.
  EXPECT_EQ(book_of(dir.read("a.scr"))[0], one[0]);
  EXPECT_EQ(book_of(dir.read("b.scr"))[0], two[0]);
}

TEST_F(Files, ADamagedTargetIsKeptBeforeItIsRewritten) {
  std::string damaged = score_file_bytes_of(sample_book("d"));
  // Byte 1 * 32 + 7 = 39 lies in the second 32-byte record, bytes 32 to 63. One flipped bit there
  // breaks that record's checksum and leaves the other 69 records readable.
  damaged[1 * 32 + 7] ^= 1;  // record 2: all but it is read
  damaged += "tail";
  dir.write("d.scr", damaged);
  ASSERT_EQ(chmod(dir.file("d.scr").c_str(), 0640), 0);
  // The first choice of name for the copy is taken, so the run has to move on to d.scr.bak.1 and
  // leave this file as it is.
  dir.write("d.scr.bak", "someone's own");
  ASSERT_EQ(symlink("d.scr", dir.file("link.scr").c_str()), 0);

  // A dry run writes nothing, so it keeps nothing.
  const std::string lost =
      "tarvo: link.scr: record 2 (game 1, rank 2) fails its checksum; entries "
      "read: 69 of 70; merged as far as read\n";
  EXPECT_EQ(run_tarvo(dir.path(), {"-mt", "link.scr"}).err, lost);
  EXPECT_FALSE(dir.exists("d.scr.bak.1"));

  const run_result r = run_tarvo(dir.path(), {"-m", "link.scr"});
  EXPECT_EQ(r.status, 3);  // written, the damage left out
  // The message starts with the name given, link.scr, but the copy is named after the file the
  // link leads to.
  EXPECT_EQ(r.err,
            lost +
                "tarvo: link.scr: damaged, so the original file is kept as "
                "d.scr.bak.1\n");
  // The copy is the original byte for byte, with the flipped bit and the tail. The rewritten
  // target has neither: 70 records of 32 bytes make 2240.
  EXPECT_EQ(dir.read("d.scr.bak.1"), damaged);
  EXPECT_EQ(stat_of(dir.file("d.scr.bak.1")).st_mode & 07777, 0640u);
  EXPECT_EQ(dir.read("d.scr.bak"), "someone's own");
  EXPECT_EQ(dir.read("d.scr").size(), 2240u);

  // An older layout loses nothing, and gets no copy.
  dir.write("old.scr", score_file_bytes_of(a).substr(0, 640));
  // 640 bytes are 20 whole records. A file that ends there is read as complete, so nothing is
  // reported and no copy is due.
  EXPECT_EQ(run_tarvo(dir.path(), {"-m", "old.scr"}).err, "");
  EXPECT_FALSE(dir.exists("old.scr.bak"));
}

// Replacing by rename would give a.scr a new inode and leave h.scr with the old bytes. The
// unchanged inode, the link count of 2 and the equal contents together show that the existing file
// was written.
TEST_F(Files, AHardLinkedTargetIsWrittenInPlace) {
  ASSERT_EQ(link(dir.file("a.scr").c_str(), dir.file("h.scr").c_str()), 0);
  const ino_t inode = stat_of(dir.file("a.scr")).st_ino;
  ASSERT_EQ(run_tarvo(dir.path(), {"-m", "a.scr", "b.scr"}).status, 0);
  EXPECT_EQ(stat_of(dir.file("a.scr")).st_ino, inode);
  EXPECT_EQ(stat_of(dir.file("a.scr")).st_nlink, 2u);
  EXPECT_EQ(dir.read("h.scr"), dir.read("a.scr"));
  EXPECT_EQ(book_of(dir.read("h.scr"))[0][0], b[0][0]);
  EXPECT_EQ(dir.names(), (strings{"a.scr", "b.scr", "h.scr"}));
}

// The tests that change owners or drop to another user need root.
const passwd* nobody() { return geteuid() == 0 ? getpwnam("nobody") : nullptr; }

TEST_F(Files, TheTargetKeepsItsOwnerAndGroup) {
  // Null stands for both reasons to skip: not running as root, or no such user.
  const passwd* user = nobody();
  if (user == nullptr) GTEST_SKIP() << "needs root and user nobody";
  ASSERT_EQ(chown(dir.file("a.scr").c_str(), user->pw_uid, user->pw_gid), 0);
  // The run is root's, so a new file put in place by rename would belong to root unless the save
  // hands it over.
  ASSERT_EQ(run_tarvo(dir.path(), {"-m", "a.scr", "b.scr"}).status, 0);
  EXPECT_EQ(stat_of(dir.file("a.scr")).st_uid, user->pw_uid);
  EXPECT_EQ(stat_of(dir.file("a.scr")).st_gid, user->pw_gid);
  EXPECT_EQ(book_of(dir.read("a.scr"))[0][0], b[0][0]);
}

TEST_F(Files, TheCopyOfADamagedTargetIsTheTargetOwners) {
  const passwd* user = nobody();
  if (user == nullptr) GTEST_SKIP() << "needs root and user nobody";
  std::string damaged = dir.read("a.scr");
  // Byte 40 is in record 2, so the target counts as damaged and a copy is made; the status is then
  // 3, not 0.
  damaged[40] ^= 1;
  dir.write("a.scr", damaged);
  ASSERT_EQ(chown(dir.file("a.scr").c_str(), user->pw_uid, user->pw_gid), 0);
  ASSERT_EQ(chmod(dir.file("a.scr").c_str(), 0640), 0);
  ASSERT_EQ(run_tarvo(dir.path(), {"-m", "a.scr", "b.scr"}).status, 3);
  const struct stat copy = stat_of(dir.file("a.scr.bak"));
  EXPECT_EQ(copy.st_uid, user->pw_uid);
  EXPECT_EQ(copy.st_gid, user->pw_gid);
  EXPECT_EQ(copy.st_mode & 07777, 0640u);
  EXPECT_EQ(dir.read("a.scr.bak"), damaged);
}

TEST_F(Files, AFileWritableInADirectoryThatIsNotIsWrittenInPlace) {
  const passwd* user = nobody();
  if (user == nullptr || access("/usr/bin/setpriv", X_OK) != 0)
    GTEST_SKIP() << "needs root, user nobody and setpriv";
  // The other user must be able to pass through the scratch directory to reach the files.
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  // Root owns this directory and others may not write in it, so the unprivileged run can neither
  // create a temporary file here nor rename one. The file itself has mode 0666, which leaves
  // writing in place.
  ASSERT_EQ(mkdir(dir.file("shared").c_str(), 0755), 0);
  dir.write("shared/t.scr", dir.read("a.scr"));
  ASSERT_EQ(chmod(dir.file("shared/t.scr").c_str(), 0666), 0);
  // Root's supplementary groups are cleared too, or they could still grant access that the user
  // alone lacks.
  const std::vector<std::string> as_nobody = {
      "/usr/bin/setpriv", "--reuid=" + std::to_string(user->pw_uid),
      "--regid=" + std::to_string(user->pw_gid), "--clear-groups"};
  const run_result r =
      run_tarvo(dir.path(), {"-m", "shared/t.scr", "b.scr"}, as_nobody);
  EXPECT_TRUE(r.out.ends_with(done)) << r.out << r.err;
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(book_of(dir.read("shared/t.scr"))[0][0], b[0][0]);
  // Still owned by root: a file newly created by this run would belong to the other user.
  EXPECT_EQ(stat_of(dir.file("shared/t.scr")).st_uid, 0u);
}

TEST_F(Files, AnInterruptedSaveLeavesTheOldFileAndNoTemporary) {
  if (access("/usr/bin/strace", X_OK) != 0) GTEST_SKIP() << "no strace";
  const std::string before = dir.read("a.scr");
  for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
    // The signal comes while the temporary file is being synced.
    const run_result r = run_tarvo(
        dir.path(), {"-m", "a.scr", "b.scr"},
        {"/usr/bin/strace", "-f", "-qq", "-o", "/dev/null", "-e", "trace=fsync",
         "-e", "inject=fsync:signal=" + std::to_string(sig) + ":when=1"});
    // The run ends by the signal itself, after cleaning up, so its parent can tell an interruption
    // from an ordinary failure.
    EXPECT_EQ(r.signal, sig);
    EXPECT_EQ(dir.read("a.scr"), before) << sig;
    EXPECT_EQ(dir.names(), (strings{"a.scr", "b.scr"})) << sig;
  }
}

// In a chroot or mount namespace without /proc, where an unnamed file could
// never be named, nor a file be opened anew through its descriptor.
TEST_F(Files, WithoutProcTheTargetIsStillReplacedOrCreated) {
  if (geteuid() != 0 || access("/usr/bin/unshare", X_OK) != 0)
    GTEST_SKIP() << "needs root and unshare";
  if (sanitized) GTEST_SKIP() << "the sanitizers cannot run without /proc";
  // The unmount happens in a mount namespace of its own, so the rest of the system keeps its
  // /proc. The shell receives the program as $0 and its arguments as $@, and exec puts the program
  // in its place.
  const strings no_proc = {"/usr/bin/unshare", "-m", "sh", "-c",
                           "umount -l /proc && exec \"$0\" \"$@\""};
  dir.write("h.scr", score_file_bytes_of(a));
  ASSERT_EQ(link(dir.file("h.scr").c_str(), dir.file("h2.scr").c_str()), 0);
  // By rename, created, and in place.
  for (const std::string target : {"a.scr", "new.scr", "h.scr"}) {
    SCOPED_TRACE(target);
    const run_result r =
        run_tarvo(dir.path(), {"-m", target, "b.scr"}, no_proc);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.out.ends_with(done)) << r.out;
    EXPECT_EQ(book_of(dir.read(target))[0][0], b[0][0]);
  }
  // The second name shows the new bytes, so h.scr was written in place here too.
  EXPECT_EQ(dir.read("h2.scr"), dir.read("h.scr"));
  // Whichever way the target was written, no temporary file stays behind.
  EXPECT_EQ(dir.names(),
            (strings{"a.scr", "b.scr", "h.scr", "h2.scr", "new.scr"}));
}

// Both streams in one file, as "> log 2>&1" gives them: each line comes
// where it happens.
TEST_F(Files, LinesComeInTheOrderTheyHappen) {
  // The shell joins standard error to standard output before the program starts, so `r.out` holds
  // both. Output held back in a buffer would land after the reason lines and break the order.
  const std::vector<std::string> together = {"/bin/sh", "-c",
                                             "exec \"$0\" \"$@\" 2>&1"};
  run_result r =
      run_tarvo(dir.path(), {"-m", "a.scr", "missing.scr"}, together);
  // The reason follows directly on the line of the source it concerns, and the run still finishes:
  // a missing source does not stop the merge.
  EXPECT_EQ(r.out, "a.scr" + updating + "\n" +
                       std::string(texts::merging.sjis) + "\n  a.scr\n" +
                       "  missing.scr" + std::string(texts::cannot_read.sjis) +
                       "\ntarvo: missing.scr: " + error_text(ENOENT) + "\n" +
                       done);
  r = run_tarvo(dir.path(), {"-n1", "a.scr", "missing.scr"}, together);
  const std::size_t banner = r.out.find("[missing.scr]");
  const std::size_t reason = r.out.find("tarvo: missing.scr:");
  // Both must be found first: npos is the largest value, so a missing reason line would otherwise
  // pass the comparison below.
  ASSERT_NE(banner, std::string::npos);
  ASSERT_NE(reason, std::string::npos);
  EXPECT_LT(banner, reason);
  EXPECT_LT(r.out.find("[a.scr]"), banner);
}

TEST_F(Files, APipeOnStandardInputIsASource) {
  // A pipe has no size to ask for and cannot be sought in, so the source has to be read as a
  // stream. The shell returns the status of the pipeline's last command, which is tarvo's.
  const run_result r =
      run_tarvo(dir.path(), {"-m", "a.scr", "/dev/stdin"},
                {"/bin/sh", "-c", "cat b.scr | \"$0\" \"$@\""});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(book_of(dir.read("a.scr"))[0][0], b[0][0]);
}

TEST_F(Files, AFailedCopyOfADamagedTargetIsNamed) {
  if (access("/usr/bin/strace", X_OK) != 0) GTEST_SKIP() << "no strace";
  std::string damaged = dir.read("a.scr");
  damaged[40] ^= 1;
  dir.write("a.scr", damaged);
  // The save's first fsync is the copy's.
  const run_result r =
      run_tarvo(dir.path(), {"-m", "a.scr", "b.scr"},
                {"/usr/bin/strace", "-f", "-qq", "-o", "/dev/null", "-e",
                 "inject=fsync:error=EIO:when=1"});
  // Without its copy the damaged target must not be replaced, so this is a failed save with status
  // 1, not the 3 of a written one.
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.out.ends_with(std::string(texts::cannot_write.sjis) + "\n"));
  EXPECT_EQ(r.err,
            "tarvo: a.scr: record 2 (game 1, rank 2) fails its checksum; "
            "entries read: 69 of 70; merged as far as read\n"
            "tarvo: a.scr.bak: " +
                error_text(EIO) + "\n");
  EXPECT_EQ(dir.read("a.scr"), damaged);
  // The copy that could not be synced is removed again, so no incomplete a.scr.bak can pass for
  // the original.
  EXPECT_EQ(dir.names(), (strings{"a.scr", "b.scr"}));
}

// The link points to itself, so the name exists but leads to no file. It must not be treated like
// a missing target, which would be created.
TEST_F(Files, ASymbolicLinkLoopIsOnlyRefused) {
  ASSERT_EQ(symlink("loop.scr", dir.file("loop.scr").c_str()), 0);
  const run_result r = run_tarvo(dir.path(), {"-m", "loop.scr", "b.scr"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "loop.scr" + std::string(texts::aborted.sjis) +
                       std::string(texts::cannot_read.sjis) + "\n");
  EXPECT_EQ(r.err, "tarvo: loop.scr: " + error_text(ELOOP) + "\n");
}

TEST_F(Files, EveryFailureSaysWhy) {
  ASSERT_EQ(mkdir(dir.file("sub").c_str(), 0755), 0);
  run_result r = run_tarvo(dir.path(), {"-m", "a.scr", "missing.scr"});
  EXPECT_EQ(r.err, "tarvo: missing.scr: " + error_text(ENOENT) + "\n");
  // Here the directory is the target, where the case before had a bad source.
  r = run_tarvo(dir.path(), {"-m", "sub", "a.scr"});
  EXPECT_EQ(r.err, "tarvo: sub: " + error_text(EISDIR) + "\n");
  // A missing target is created, so it is no failure; writing it in a
  // directory that is not there is.
  r = run_tarvo(dir.path(), {"-m",
                             "no\x1b"
                             "dir/T.scr",
                             "a.scr"});
  // The escape byte in the name is shown as a question mark, so a file name cannot send control
  // sequences to the terminal. In the argument above the literal is split after \x1b because the d
  // of "dir" would otherwise be read as another hex digit.
  EXPECT_EQ(r.err, "tarvo: no?dir/T.scr: " + error_text(ENOENT) + "\n");
  EXPECT_TRUE(r.out.ends_with(std::string(texts::cannot_write.sjis) + "\n"));
  // Content is no failure of the system.
  dir.write("text.txt", "no scores");
  r = run_tarvo(dir.path(), {"-m", "a.scr", "text.txt"});
  // The file opens and reads without an error, so there is no system reason to print.
  EXPECT_EQ(r.err, "");
}

}  // namespace
