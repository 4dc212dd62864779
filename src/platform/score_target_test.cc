/*
 * Checks the contract of a score target against real files: each test lays out a scratch
 * directory, takes a path and replaces or copies it, or looks at it again, then reads the
 * directory back. Both ways of writing are driven from outside: a plain file is renamed over,
 * while a second hard link forces the write in place. A target has to be taken before it is
 * replaced, copied or asked for its version, so the helpers wrap that order. The tests compare
 * inode, mode and directory listing as well as bytes, because those tell a rename from a write in
 * place and show a leftover temporary.
 */
#include "platform/score_target.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <functional>
#include <string>
#include <vector>

#include "run_tarvo.h"
#include "target/target.h"

namespace {

using strings = std::vector<std::string>;

// The span borrows the string's storage. A temporary made from a literal, as in
// `target->replace(bytes_of("new"))`, lives until the whole call ends, but a span kept in a
// variable would outlive it.
std::span<const std::uint8_t> bytes_of(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// Takes the target at `path`; what it read goes to `read`.
platform::target_state take(platform::score_target& target,
                            std::string* read = nullptr) {
  // These 64 bytes bound what a take reads, and so the head of a file_version. The version test
  // builds its files around this size, so the two have to change together.
  std::uint8_t buffer[64];
  std::size_t length = 0;
  const platform::target_state state = target.take(buffer, length);
  if (read != nullptr)
    read->assign(reinterpret_cast<const char*>(buffer), length);
  return state;
}

// Takes and replaces through a target of its own, for tests that need nothing in between. The
// state is checked with EXPECT because ASSERT cannot be used in a function that returns a value.
platform::replace_result replace(const std::string& path,
                                 const std::string& bytes) {
  const auto target = platform::make_score_target(path, {});
  const platform::target_state state = take(*target);
  EXPECT_TRUE(state == platform::target_state::read ||
              state == platform::target_state::missing);
  return target->replace(bytes_of(bytes));
}

TEST(ScoreTarget, ReplacesKeepingModeAndLeavesNoTemporary) {
  scratch_dir dir;
  dir.write("t", "old");
  ASSERT_EQ(chmod(dir.file("t").c_str(), 0640), 0);
  const ino_t before = stat_of(dir.file("t")).st_ino;
  EXPECT_EQ(replace(dir.file("t"), "new bytes"),
            platform::replace_result::done);
  EXPECT_EQ(dir.read("t"), "new bytes");
  EXPECT_EQ(stat_of(dir.file("t")).st_mode & 07777, 0640u);
  // The new file is made while the old one still holds its inode, so a rename has to show a
  // different number; an equal one would mean a write in place.
  EXPECT_NE(stat_of(dir.file("t")).st_ino, before);
  EXPECT_EQ(dir.names(), strings{"t"});
}

TEST(ScoreTarget, ANewFileGetsTheUmaskMode) {
  scratch_dir dir;
  // The umask belongs to the whole process, so it is put back before any check runs. A mode of
  // 0666 less 027 leaves the 0640 expected below.
  const mode_t old = umask(027);
  const platform::replace_result r = replace(dir.file("n"), "x");
  umask(old);
  EXPECT_EQ(r, platform::replace_result::done);
  EXPECT_EQ(stat_of(dir.file("n")).st_mode & 07777, 0640u);
  EXPECT_EQ(dir.names(), strings{"n"});
}

TEST(ScoreTarget, WritesThroughAChainOfSymbolicLinksAndKeepsThem) {
  scratch_dir dir;
  ASSERT_EQ(mkdir(dir.file("real").c_str(), 0700), 0);
  dir.write("real/t", "old");
  // A relative link is resolved from the directory that holds it, not from the working directory.
  ASSERT_EQ(symlink("real/t", dir.file("one").c_str()), 0);
  ASSERT_EQ(symlink(dir.file("one").c_str(), dir.file("two").c_str()), 0);
  const auto target = platform::make_score_target(dir.file("two"), {});
  std::string read;
  ASSERT_EQ(take(*target, &read), platform::target_state::read);
  EXPECT_EQ(read, "old");
  EXPECT_EQ(target->replace(bytes_of("new")), platform::replace_result::done);
  EXPECT_TRUE(S_ISLNK(stat_of(dir.file("one")).st_mode));
  EXPECT_TRUE(S_ISLNK(stat_of(dir.file("two")).st_mode));
  EXPECT_EQ(dir.read("real/t"), "new");
  // A link to a file not there yet creates it where it points.
  ASSERT_EQ(symlink("real/n", dir.file("dangling").c_str()), 0);
  EXPECT_EQ(replace(dir.file("dangling"), "n"), platform::replace_result::done);
  EXPECT_EQ(dir.read("real/n"), "n");
}

TEST(ScoreTarget, WhatIsNotARegularFileIsRefusedUnread) {
  scratch_dir dir;
  ASSERT_EQ(mkdir(dir.file("d").c_str(), 0700), 0);
  ASSERT_EQ(mkfifo(dir.file("p").c_str(), 0600), 0);
  // A link that names itself never ends, so following it has to stop with ELOOP.
  ASSERT_EQ(symlink("loop", dir.file("loop").c_str()), 0);
  const struct {
    std::string path;
    platform::target_state state;
    int error;
  } cases[] = {
      {dir.file("d"), platform::target_state::not_regular, EISDIR},
      {dir.file("d/"), platform::target_state::not_regular, EISDIR},
      // A FIFO nobody writes is refused at once, not waited on.
      {dir.file("p"), platform::target_state::not_regular, EPERM},
      {"/dev/null", platform::target_state::not_regular, EPERM},
      {dir.file("loop"), platform::target_state::cannot_open, ELOOP},
  };
  for (const auto& c : cases) {
    const auto target = platform::make_score_target(c.path, {});
    EXPECT_EQ(take(*target), c.state) << c.path;
    EXPECT_EQ(target->error(), c.error) << c.path;
  }
  EXPECT_TRUE(S_ISFIFO(stat_of(dir.file("p")).st_mode));
  EXPECT_EQ(dir.names(), (strings{"d", "loop", "p"}));
}

TEST(ScoreTarget, ATargetInAMissingDirectoryIsMissingAndCannotBeWritten) {
  scratch_dir dir;
  const auto target = platform::make_score_target(dir.file("none/t"), {});
  EXPECT_EQ(take(*target), platform::target_state::missing);
  EXPECT_EQ(target->replace(bytes_of("x")), platform::replace_result::failed);
  EXPECT_EQ(target->error(), ENOENT);
}

// A file size limit below the new content makes the write itself fail, as a
// full disk would; the old file must come through untouched, both ways.
TEST(ScoreTarget, AFailedWriteLeavesTheOldFileIntact) {
  // The second hard link is what turns the rename into a write in place, so each pass covers one
  // of the two ways.
  for (const bool linked : {false, true}) {
    scratch_dir dir;
    const std::string old(100, 'o');
    dir.write("t", old);
    if (linked) {
      ASSERT_EQ(link(dir.file("t").c_str(), dir.file("h").c_str()), 0);
    }
    // The size limit and the signal setting apply to a whole process, and an unprivileged one
    // cannot raise a lowered hard limit again. A child takes them on and reports by its exit
    // status; `_exit` runs no destructors, so the child's copy of `dir` is not torn down while the
    // parent still needs the directory.
    const pid_t pid = fork();
    if (pid == 0) {
      // The default action of SIGXFSZ kills the process; ignored, it lets the write past the limit
      // fail with EFBIG instead.
      std::signal(SIGXFSZ, SIG_IGN);
      // The limit lies between the two contents: the 2240 new bytes cannot be written whole, while
      // the 100 old ones still fit when they have to be put back in place.
      const rlimit limit{1000, 1000};
      setrlimit(RLIMIT_FSIZE, &limit);
      const auto target = platform::make_score_target(dir.file("t"), {});
      (void)take(*target);
      const std::string big(2240, 'n');
      _exit(target->replace(bytes_of(big)) == platform::replace_result::failed
                ? 0
                : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << linked;
    EXPECT_EQ(dir.read("t"), old);
    EXPECT_EQ(dir.names(), linked ? (strings{"h", "t"}) : (strings{"t"}));
  }
}

// In place, a longer file is cut to the new bytes; a shorter one grows.
TEST(ScoreTarget, InPlaceTheFileGetsExactlyTheNewBytes) {
  // Going to the 3 bytes of "new", 5000 bytes have to be cut and 1 byte has to grow. Reading
  // through `h` shows that both names still share one file.
  for (const std::string& old : {std::string(5000, 'o'), std::string("o")}) {
    scratch_dir dir;
    dir.write("t", old);
    ASSERT_EQ(link(dir.file("t").c_str(), dir.file("h").c_str()), 0);
    const ino_t inode = stat_of(dir.file("t")).st_ino;
    EXPECT_EQ(replace(dir.file("t"), "new"), platform::replace_result::done);
    EXPECT_EQ(dir.read("h"), "new");
    EXPECT_EQ(stat_of(dir.file("t")).st_ino, inode);
  }
}

// What has the name when the save comes is not what was read: nothing is
// written, and the other file is left as it is.
TEST(ScoreTarget, ANameThatChangedIsNeverWritten) {
  for (const bool linked : {false, true}) {
    scratch_dir dir;
    dir.write("t", "old");
    dir.write("other", "other");
    if (linked) {
      ASSERT_EQ(link(dir.file("t").c_str(), dir.file("h").c_str()), 0);
    }
    const auto target = platform::make_score_target(dir.file("t"), {});
    ASSERT_EQ(take(*target), platform::target_state::read);
    // The rename gives `t` another inode after the take, while the target still has the file it
    // read open.
    ASSERT_EQ(rename(dir.file("other").c_str(), dir.file("t").c_str()), 0);
    EXPECT_EQ(target->replace(bytes_of("new")),
              platform::replace_result::changed);
    EXPECT_EQ(dir.read("t"), "other");
  }
  // Planted where a new file was to be created.
  scratch_dir dir;
  const auto target = platform::make_score_target(dir.file("n"), {});
  ASSERT_EQ(take(*target), platform::target_state::missing);
  // A dangling link is not a regular file, so the result is `changed` and not `appeared`;
  // following it would have created `elsewhere`.
  ASSERT_EQ(symlink("elsewhere", dir.file("n").c_str()), 0);
  EXPECT_EQ(target->replace(bytes_of("new")),
            platform::replace_result::changed);
  EXPECT_TRUE(S_ISLNK(stat_of(dir.file("n")).st_mode));
  EXPECT_EQ(dir.names(), strings{"n"});
}

// What a take of `path` finds of it.
platform::file_version version_of(const std::string& path) {
  const auto target = platform::make_score_target(path, {});
  EXPECT_EQ(take(*target), platform::target_state::read) << path;
  return target->version();
}

// Writes `bytes` at `offset` of `path` in place, then sets its times back.
// The write comes once the clock the file system stamps with has passed
// the file's change time, as a write while the editor runs would.
void write_times_kept(const scratch_dir& dir, const std::string& name,
                      off_t offset, const std::string& bytes) {
  const struct stat before = stat_of(dir.file(name));
  // File systems may stamp with a coarse clock, so two writes close together can get the same
  // change time. A scratch file is rewritten until its stamp is later than the target's; without
  // this the write below might leave no trace in the times.
  for (;;) {
    dir.write("tick", "x");
    const struct stat tick = stat_of(dir.file("tick"));
    if (tick.st_ctim.tv_sec > before.st_ctim.tv_sec ||
        (tick.st_ctim.tv_sec == before.st_ctim.tv_sec &&
         tick.st_ctim.tv_nsec > before.st_ctim.tv_nsec))
      break;
  }
  const int fd = open(dir.file(name).c_str(), O_WRONLY);
  ASSERT_NE(fd, -1);
  EXPECT_EQ(pwrite(fd, bytes.data(), bytes.size(), offset),
            static_cast<ssize_t>(bytes.size()));
  EXPECT_EQ(close(fd), 0);
  // Access and modification time can be set back, but the change time cannot: this call itself
  // moves it to now. The checks below make sure that inode, size and modification time give
  // nothing away.
  const timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(utimensat(AT_FDCWD, dir.file(name).c_str(), times, 0), 0);
  const struct stat after = stat_of(dir.file(name));
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_size, before.st_size);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
}

// A file no longer than what take() reads (64 bytes here) is compared
// whole; a longer one by its first bytes, identity, size and times, the
// rest never read: a write there that keeps the size and the modification
// time is told by the change time.
TEST(ScoreTarget, AVersionTellsEveryChangeWithoutReadingPastTheHead) {
  // Exactly the size of the take's buffer, the longest file still compared whole. `longer` adds 8
  // bytes, so offset 66 falls in the part never read, while offset 9 falls in the head.
  const std::string whole(64, 'w');
  const std::string longer = whole + "the rest";
  const struct {
    const char* what;
    const std::string& bytes;
    std::function<void(const scratch_dir&)> meanwhile;
    bool unchanged;
  } cases[] = {
      {"whole, untouched", whole, [](const scratch_dir&) {}, true},
      {"whole, touched", whole,
       [](const scratch_dir& d) {
         ASSERT_EQ(utimensat(AT_FDCWD, d.file("t").c_str(), nullptr, 0), 0);
       },
       true},
      {"whole, the same bytes renamed over it", whole,
       [&](const scratch_dir& d) {
         // The renamed file has another inode and other times. With 64 bytes only the content
         // counts, so it passes as unchanged; the same step on the longer file does not.
         d.write("new", whole);
         ASSERT_EQ(rename(d.file("new").c_str(), d.file("t").c_str()), 0);
       },
       true},
      {"whole, a byte written, the times set back", whole,
       [](const scratch_dir& d) { write_times_kept(d, "t", 9, "x"); }, false},
      {"longer, untouched", longer, [](const scratch_dir&) {}, true},
      {"longer, a byte of the rest written, the times set back", longer,
       [](const scratch_dir& d) { write_times_kept(d, "t", 66, "x"); }, false},
      {"longer, touched", longer,
       [](const scratch_dir& d) {
         ASSERT_EQ(utimensat(AT_FDCWD, d.file("t").c_str(), nullptr, 0), 0);
       },
       false},
      {"longer, the same bytes renamed over it", longer,
       [&](const scratch_dir& d) {
         d.write("new", longer);
         ASSERT_EQ(rename(d.file("new").c_str(), d.file("t").c_str()), 0);
       },
       false},
      {"longer, grown", longer,
       [](const scratch_dir& d) {
         // Growing to 1048576 bytes leaves the head and the inode as they were.
         ASSERT_EQ(truncate(d.file("t").c_str(), 1 << 20), 0);
       },
       false},
  };
  for (const auto& c : cases) {
    scratch_dir dir;
    dir.write("t", c.bytes);
    const platform::file_version then = version_of(dir.file("t"));
    EXPECT_EQ(then.head.size(), whole.size()) << c.what;
    c.meanwhile(dir);
    const platform::file_version now = version_of(dir.file("t"));
    EXPECT_EQ(platform::unchanged(then, now), c.unchanged) << c.what;
    // Taking a file must not itself alter what is compared, so two takes with nothing between them
    // agree, also after a change.
    EXPECT_TRUE(platform::unchanged(now, version_of(dir.file("t")))) << c.what;
  }
}

TEST(ScoreTarget, TheCopyKeepsEveryByteAndHoles) {
  scratch_dir dir;
  dir.write("t", "head");
  ASSERT_EQ(truncate(dir.file("t").c_str(), 64 << 20), 0);  // a hole
  {
    // "r+" keeps the contents where "w" would cut them away. The 4 bytes go in at 67108860 and end
    // exactly at the file's size, and `fclose` flushes them before the target is taken.
    FILE* f = fopen(dir.file("t").c_str(), "r+");
    ASSERT_NE(f, nullptr);
    fseek(f, (64 << 20) - 4, SEEK_SET);
    fputs("tail", f);
    fclose(f);
  }
  ASSERT_EQ(chmod(dir.file("t").c_str(), 0604), 0);
  ASSERT_EQ(setxattr(dir.file("t").c_str(), "user.note", "x", 1, 0), 0);
  // Occupies the first name tried, so the copy has to move on to the next one and leave this file
  // alone.
  dir.write("t.bak", "someone's");
  const auto target = platform::make_score_target(dir.file("t"), {});
  ASSERT_EQ(take(*target), platform::target_state::read);
  std::string copy;
  ASSERT_EQ(target->keep_copy(backup_name, copy), 0);
  EXPECT_EQ(copy, dir.file("t.bak.1"));
  EXPECT_EQ(dir.read("t.bak.1"), dir.read("t"));
  EXPECT_EQ(dir.read("t.bak"), "someone's");
  const struct stat st = stat_of(copy);
  EXPECT_EQ(st.st_mode & 07777, 0604u);
  // `st_blocks` counts units of 512 bytes. A copy that wrote the zeros out would take about 64
  // MiB, far above the 1 MiB allowed here.
  EXPECT_LT(st.st_blocks * 512, 1 << 20);  // the hole stayed one
  char value[4];
  // On success `getxattr` returns the length of the value, 1 for "x"; a missing attribute would
  // give -1.
  EXPECT_EQ(getxattr(copy.c_str(), "user.note", value, sizeof value), 1);
}

}  // namespace
