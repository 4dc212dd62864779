// Another local user who owns the directory of a target cannot steer a
// merge run by root: what is written is the file read, and nothing else.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "run_tarvo.h"
#include "text/sjis_texts.h"

namespace {

using strings = std::vector<std::string>;

const char* const setpriv = "/usr/bin/setpriv";
const char* const strace = "/usr/bin/strace";

score_book one_result(const std::string& name, int score) {
  score_book book;
  fill_with_empty(book);
  book[0][0] = entry(name, score, 10);
  return book;
}

class OtherUser : public ::testing::Test {
 protected:
  void SetUp() override {
    user = geteuid() == 0 ? getpwnam("nobody") : nullptr;
    if (user == nullptr || access(setpriv, X_OK) != 0 ||
        access(strace, X_OK) != 0)
      GTEST_SKIP() << "needs root, user nobody, setpriv and strace";
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    ASSERT_EQ(mkdir(dir.file("shared").c_str(), 0755), 0);
    ASSERT_EQ(chown(dir.file("shared").c_str(), user->pw_uid, user->pw_gid), 0);
    dir.write("victim.txt", victim);
    ASSERT_EQ(chmod(dir.file("victim.txt").c_str(), 0600), 0);
    dir.write("bob.scr", score_file_bytes_of(one_result("bob", 200)));
  }

  // A shell command run as the other user in the scratch directory.
  void as_other_user(const std::string& command) const {
    const std::string line =
        std::string(setpriv) + " --reuid=" + std::to_string(user->pw_uid) +
        " --regid=" + std::to_string(user->pw_gid) +
        " --clear-groups sh -c 'cd " + dir.path() + " && " + command + "'";
    ASSERT_EQ(std::system(line.c_str()), 0) << command;
  }

  // Root merges into shared/t.scr; the other user runs `command` while the
  // save is about to begin: strace holds the merge for a second as it
  // starts to hold the signals, the first thing the save does.
  run_result merge_while(const std::string& command) const {
    const started_run merge = start_tarvo(
        dir.path(), {"-m", "shared/t.scr", "bob.scr"}, {{"LC_ALL", "C"}},
        {strace, "-f", "-qq", "-o", "/dev/null", "-e", "trace=rt_sigprocmask",
         "-e", "inject=rt_sigprocmask:delay_enter=1000000:when=1"});
    EXPECT_TRUE(wait_for_save(merge.pid));
    as_other_user(command);
    return wait_tarvo(merge);
  }

  // Waits until strace's child, the merge, is in its first rt_sigprocmask.
  static bool wait_for_save(pid_t tracer) {
    const std::string children = "/proc/" + std::to_string(tracer) + "/task/" +
                                 std::to_string(tracer) + "/children";
    const std::string in_call = std::to_string(SYS_rt_sigprocmask) + " ";
    for (int polls = 0; polls < 2000; ++polls) {
      std::ifstream list(children);
      pid_t child = 0;
      if (list >> child) {
        std::ifstream call("/proc/" + std::to_string(child) + "/syscall");
        std::string line;
        if (std::getline(call, line) && line.starts_with(in_call)) return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }

  // tarvo run as the other user in the scratch directory.
  run_result run_as_other_user(const strings& args) const {
    return run_tarvo(
        dir.path(), args,
        {setpriv, "--reuid=" + std::to_string(user->pw_uid),
         "--regid=" + std::to_string(user->pw_gid), "--clear-groups"});
  }

  void expect_refused(const run_result& r) const {
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.out.ends_with(std::string(texts::cannot_write.sjis) + "\n"))
        << r.out;
    EXPECT_EQ(r.err,
              "tarvo: shared/t.scr: the file changed after it was read, so "
              "nothing was written\n");
    EXPECT_EQ(dir.read("victim.txt"), victim);
  }

  scratch_dir dir;
  const passwd* user = nullptr;
  const std::string victim = "root's own\n";
  const std::string target = score_file_bytes_of(one_result("alice", 100));
};

TEST_F(OtherUser, AFifoTargetIsRefusedAtOnceUnread) {
  as_other_user("mkfifo shared/t.scr");
  const auto start = std::chrono::steady_clock::now();
  const run_result r = run_tarvo(dir.path(), {"-m", "shared/t.scr", "bob.scr"});
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "shared/t.scr" + std::string(texts::aborted.sjis) +
                       std::string(texts::cannot_read.sjis) + "\n");
  EXPECT_EQ(r.err, "tarvo: shared/t.scr: " + error_text(EPERM) + "\n");
}

// A symbolic link or another file renamed over the target after it was
// read, whether it would be renamed over or written in place.
TEST_F(OtherUser, ATargetSwappedAfterItWasReadIsNeverWritten) {
  const struct {
    std::string swap;
    std::string then_reads;  // what the name reaches afterwards
  } swaps[] = {{"ln -s ../victim.txt shared/x", victim},
               {"echo mine > shared/x", "mine\n"}};
  for (const bool linked : {false, true}) {
    for (const auto& [swap, then_reads] : swaps) {
      SCOPED_TRACE(swap + (linked ? ", linked" : ""));
      as_other_user("rm -f shared/*");
      dir.write("shared/t.scr", target);
      ASSERT_EQ(
          chown(dir.file("shared/t.scr").c_str(), user->pw_uid, user->pw_gid),
          0);
      if (linked) as_other_user("ln shared/t.scr shared/h.scr");
      const run_result r =
          merge_while(swap + " && mv -T shared/x shared/t.scr");
      expect_refused(r);
      EXPECT_EQ(dir.read("shared/t.scr"), then_reads);
      if (linked) {
        EXPECT_EQ(dir.read("shared/h.scr"), target);
      }
    }
  }
}

TEST_F(OtherUser, AFilePlantedWhereANewTargetGoesIsNeverReplaced) {
  for (const std::string plant :
       {"ln -s ../victim.txt shared/t.scr", "echo mine > shared/t.scr"}) {
    SCOPED_TRACE(plant);
    as_other_user("rm -f shared/*");
    const run_result r = merge_while(plant);
    expect_refused(r);
    struct stat st {};
    ASSERT_EQ(lstat(dir.file("shared/t.scr").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, user->pw_uid);
    EXPECT_EQ(dir.names(), (strings{"bob.scr", "shared", "victim.txt"}));
  }
}

// A merge by root that changes nothing leaves another user's file as it
// is: not replaced by root's own, not even written in place.
TEST_F(OtherUser, AMergeThatChangesNothingLeavesTheirFileAsItIs) {
  dir.write("shared/t.scr", target);
  ASSERT_EQ(chown(dir.file("shared/t.scr").c_str(), user->pw_uid, user->pw_gid),
            0);
  const timespec long_ago[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, dir.file("shared/t.scr").c_str(), long_ago, 0),
            0);
  struct stat before {};
  ASSERT_EQ(stat(dir.file("shared/t.scr").c_str(), &before), 0);
  const run_result r = run_tarvo(dir.path(), {"-m", "shared/t.scr"});
  EXPECT_EQ(r.status, 0);
  struct stat after {};
  ASSERT_EQ(stat(dir.file("shared/t.scr").c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_uid, user->pw_uid);
  EXPECT_EQ(after.st_mtim.tv_sec, 1000000000);
  EXPECT_EQ(after.st_ctim.tv_nsec, before.st_ctim.tv_nsec);
  EXPECT_EQ(dir.names(), (strings{"bob.scr", "shared", "victim.txt"}));
}

// One player merges into another's damaged file in a directory their group
// shares: the copy of the old bytes is the merging player's, with the
// file's group and its bits for group and others, so that its owner can
// read it; without the group, the copy keeps only the bits for others.
TEST_F(OtherUser, TheCopyOfTheirDamagedFileIsForTheirGroupToo) {
  const passwd* owner = getpwnam("daemon");
  const group* players = getgrnam("users");
  if (owner == nullptr || players == nullptr)
    GTEST_SKIP() << "needs user daemon and group users";
  ASSERT_EQ(chmod(dir.file("shared").c_str(), 0777), 0);
  std::string damaged = target;
  damaged[1 * 32 + 31] ^= 1;  // the checksum of record 2
  const std::string in_group = "--groups=" + std::to_string(players->gr_gid);
  const struct {
    std::string groups;  // the merging user's
    mode_t mode;         // the file's
    mode_t copy_mode;
    gid_t copy_group;
  } cases[] = {
      {in_group, 0660, 0660, players->gr_gid},
      {in_group, 0640, 0640, players->gr_gid},
      {"--clear-groups", 0666, 0606, user->pw_gid},
      // A file its group may not read, but others may: the group, now
      // among the copy's others, still may not.
      {"--clear-groups", 0604, 0600, user->pw_gid},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.groups + std::to_string(c.mode));
    as_other_user("rm -f shared/*");
    dir.write("shared/t.scr", damaged);
    ASSERT_EQ(
        chown(dir.file("shared/t.scr").c_str(), owner->pw_uid, players->gr_gid),
        0);
    ASSERT_EQ(chmod(dir.file("shared/t.scr").c_str(), c.mode), 0);
    const std::string line =
        std::string(setpriv) + " --reuid=" + std::to_string(user->pw_uid) +
        " --regid=" + std::to_string(user->pw_gid) + " " + c.groups + " " +
        TARVO_BINARY + " -m " + dir.file("shared/t.scr") + " >" +
        dir.file("out") + " 2>&1";
    // Written, the damage left out.
    EXPECT_EQ(std::system(line.c_str()), 3 << 8);
    struct stat copy {};
    ASSERT_EQ(stat(dir.file("shared/t.scr.bak").c_str(), &copy), 0)
        << dir.read("out");
    EXPECT_EQ(copy.st_uid, user->pw_uid);
    EXPECT_EQ(copy.st_gid, c.copy_group);
    EXPECT_EQ(copy.st_mode & 07777, c.copy_mode);
    EXPECT_TRUE(dir.read("shared/t.scr.bak") == damaged);
  }
}

// Root edits a file in the other user's directory; while the editor is
// open, the other user plants a link or a FIFO there. The save takes the
// name again only as the first take followed it.
TEST_F(OtherUser, AnEditSavesOnlyIntoTheFileItOpened) {
  ASSERT_EQ(mkdir(dir.file("root").c_str(), 0700), 0);
  const scratch_dir tmp;
  const struct {
    std::string target;  // what the edit opens
    std::string before;  // the other user's set-up before the edit
    std::string plant;   // what they do while the editor is open
  } plants[] = {
      {"shared/new.scr", "true", "ln -s ../root/made.scr shared/new.scr"},
      {"shared/t.scr", "cp own.scr shared/t.scr",
       "rm shared/t.scr && ln -s ../root/copy.scr shared/t.scr"},
      {"shared/t.scr", "cp own.scr shared/o.scr && ln -s o.scr shared/t.scr",
       "ln -sfn ../root/copy.scr shared/t.scr"},
      {"shared/t.scr", "cp own.scr shared/t.scr",
       "rm shared/t.scr && mkfifo shared/t.scr"},
  };
  dir.write("own.scr", target);
  for (const auto& [path, before, plant] : plants) {
    SCOPED_TRACE(plant);
    as_other_user("rm -f shared/*");
    as_other_user(before);
    dir.write("root/copy.scr", target);  // the bytes the edit began with
    const std::string as_user =
        std::string(setpriv) + " --reuid=" + std::to_string(user->pw_uid) +
        " --regid=" + std::to_string(user->pw_gid) + " --clear-groups ";
    dir.write("editor.sh",
              "#!/bin/sh\n" + as_user + "sh -c '" + plant +
                  "'\n"
                  "sed -i '0,/\"score\": [0-9]*,/s//\"score\": 5,/; "
                  "0,/, \"vacant\": true/s///' \"$1\"\n");
    ASSERT_EQ(chmod(dir.file("editor.sh").c_str(), 0755), 0);
    const run_result r = run_tarvo(dir.path(), {"--edit", path}, {}, "",
                                   {{"LC_ALL", "C"},
                                    {"TMPDIR", tmp.path()},
                                    {"VISUAL", dir.file("editor.sh")}});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_TRUE(r.out.ends_with(std::string(texts::cannot_write.sjis) + "\n"))
        << r.out;
    const std::vector<std::string> kept = tmp.names();
    ASSERT_EQ(kept.size(), 1u) << r.err;
    EXPECT_EQ(r.err, "tarvo: " + path +
                         ": the file changed after it was read, so nothing "
                         "was written\ntarvo: your edit is kept in " +
                         tmp.file(kept.front()) + "\n");
    EXPECT_FALSE(dir.exists("root/made.scr"));
    EXPECT_EQ(dir.read("root/copy.scr"), target);
    EXPECT_EQ(unlink(tmp.file(kept.front()).c_str()), 0);
  }
}

// In a sticky directory that all may write, the kernel follows another
// user's link only where it is the directory owner's (fs.protected_symlinks):
// a merge follows links by hand, and must not follow one the kernel would not.
TEST_F(OtherUser, AnotherUsersLinkInAStickyDirectoryIsNotFollowed) {
  std::ifstream setting("/proc/sys/fs/protected_symlinks");
  if (std::string(std::istreambuf_iterator<char>(setting), {}) != "1\n")
    GTEST_SKIP() << "needs fs.protected_symlinks = 1";
  ASSERT_EQ(mkdir(dir.file("tmp").c_str(), 01777), 0);
  ASSERT_EQ(chmod(dir.file("tmp").c_str(), 01777), 0);
  ASSERT_EQ(mkdir(dir.file("root").c_str(), 0700), 0);
  dir.write("root/own.scr", target);
  as_other_user(
      "ln -s ../root/own.scr tmp/t.scr && ln -s ../root/new.scr tmp/n.scr");
  ASSERT_EQ(symlink("../root/own.scr", dir.file("tmp/r.scr").c_str()), 0);
  for (const std::string link : {"tmp/t.scr", "tmp/n.scr"}) {
    SCOPED_TRACE(link);
    const run_result r = run_tarvo(dir.path(), {"-m", link, "bob.scr"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "tarvo: " + link + ": " + error_text(EACCES) + "\n");
  }
  EXPECT_TRUE(dir.read("root/own.scr") == target);
  EXPECT_FALSE(dir.exists("root/new.scr"));
  // Root's own link there is followed as ever.
  EXPECT_EQ(run_tarvo(dir.path(), {"-m", "tmp/r.scr", "bob.scr"}).status, 0);
  EXPECT_FALSE(dir.read("root/own.scr") == target);
}

// What fs.protected_regular keeps O_CREAT from, whatever the setting:
// another user's file in a sticky directory that all may write, planted
// there for root to fill, is not written by root's merge (refused before a
// source is read), import or edit (before its editor starts), through a
// link too; a dry run reads it. A file the directory's owner owns, the
// file's owner's own run, a new file there, and a sticky directory only a
// group may write, are written as ever.
TEST_F(OtherUser, AnotherUsersFileInAStickyDirectoryIsNotWritten) {
  const passwd* member = getpwnam("daemon");
  const group* players = getgrnam("users");
  if (member == nullptr || players == nullptr)
    GTEST_SKIP() << "needs user daemon and group users";
  for (const char* sticky : {"tmp", "theirs"})
    ASSERT_EQ(mkdir(dir.file(sticky).c_str(), 01777), 0);
  ASSERT_EQ(chmod(dir.file("tmp").c_str(), 01777), 0);
  ASSERT_EQ(chown(dir.file("theirs").c_str(), user->pw_uid, user->pw_gid), 0);
  ASSERT_EQ(chmod(dir.file("theirs").c_str(), 01777), 0);
  dir.write("own.scr", target);
  as_other_user(
      "cp own.scr tmp/t.scr && cp own.scr theirs/t.scr && chmod 666 "
      "tmp/t.scr");
  ASSERT_EQ(symlink("tmp/t.scr", dir.file("link.scr").c_str()), 0);
  dir.write("doc.json",
            R"({"files": [{"games": [{"game": 1, "ranking": []}]}]})");
  dir.write("editor.sh", "#!/bin/sh\ntouch " + dir.file("edited") + "\n");
  ASSERT_EQ(chmod(dir.file("editor.sh").c_str(), 0755), 0);
  const std::string refusal =
      ": another user's file in a sticky directory that all may write, so it "
      "is not written; copy it into a directory of your own and write the "
      "copy\n";
  const std::string trace = dir.file("trace.txt");
  const struct {
    strings args;
    std::string path;  // as given
  } refused[] = {
      {{"-m", "tmp/t.scr", "bob.scr"}, "tmp/t.scr"},
      {{"-m", "link.scr", "bob.scr"}, "link.scr"},
      {{"-m", "--json", "tmp/t.scr", "bob.scr"}, "tmp/t.scr"},
      {{"--import", "doc.json", "tmp/t.scr"}, "tmp/t.scr"},
      {{"--edit", "tmp/t.scr"}, "tmp/t.scr"},
  };
  for (const auto& [args, path] : refused) {
    SCOPED_TRACE(args.front() + " " + args[1]);
    const run_result r =
        run_tarvo(dir.path(), args,
                  {strace, "-f", "-qq", "-o", trace, "-e", "trace=open,openat"},
                  "", {{"LC_ALL", "C"}, {"VISUAL", dir.file("editor.sh")}});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "tarvo: " + path + refusal);
    if (args[1] == "--json") {
      EXPECT_NE(r.out.find("\"written\": false"), std::string::npos);
    } else {
      EXPECT_EQ(r.out, path + std::string(texts::aborted.sjis) + "\n");
    }
    EXPECT_EQ(dir.read("trace.txt").find("bob.scr"), std::string::npos);
    EXPECT_FALSE(dir.exists("edited"));
    EXPECT_TRUE(dir.read("tmp/t.scr") == target);
    const struct stat st = stat_of(dir.file("tmp/t.scr"));
    EXPECT_EQ(st.st_uid, user->pw_uid);
    EXPECT_EQ(st.st_mode & 07777, 0666u);
  }
  const run_result dry = run_tarvo(dir.path(), {"-mt", "tmp/t.scr", "bob.scr"});
  EXPECT_EQ(dry.status, 0) << dry.err;
  EXPECT_NE(dry.out.find("bob"), std::string::npos);

  // Written as ever: a new file there, the directory owner's file, and the
  // file's owner's own run.
  const auto merged = [&](const std::string& path) {
    return field_text(book_of(dir.read(path))[0][0].name) == "bob";
  };
  EXPECT_EQ(run_tarvo(dir.path(), {"-m", "tmp/n.scr", "bob.scr"}).status, 0);
  EXPECT_TRUE(merged("tmp/n.scr"));
  EXPECT_EQ(run_tarvo(dir.path(), {"-m", "theirs/t.scr", "bob.scr"}).status, 0);
  EXPECT_TRUE(merged("theirs/t.scr"));
  const run_result own = run_as_other_user({"-m", "tmp/t.scr", "bob.scr"});
  EXPECT_EQ(own.status, 0) << own.err;
  EXPECT_TRUE(merged("tmp/t.scr"));

  // A sticky directory its group shares: one member writes another's file.
  ASSERT_EQ(mkdir(dir.file("group").c_str(), 03775), 0);
  ASSERT_EQ(chown(dir.file("group").c_str(), 0, players->gr_gid), 0);
  ASSERT_EQ(chmod(dir.file("group").c_str(), 03775), 0);
  const auto as_member = [&](const passwd* who, const std::string& command) {
    return std::system(
        (std::string(setpriv) + " --reuid=" + std::to_string(who->pw_uid) +
         " --regid=" + std::to_string(who->pw_gid) +
         " --groups=" + std::to_string(players->gr_gid) + " sh -c 'cd " +
         dir.path() + " && umask 002 && " + command + "'")
            .c_str());
  };
  ASSERT_EQ(as_member(user, "cp own.scr group/t.scr"), 0);
  EXPECT_EQ(as_member(member, std::string(TARVO_BINARY) +
                                  " -m group/t.scr bob.scr >/dev/null"),
            0);
  EXPECT_TRUE(merged("group/t.scr"));
  EXPECT_EQ(stat_of(dir.file("group/t.scr")).st_uid, user->pw_uid);
}

// A user who may only read the target holds no writer up with flock(1),
// shared or exclusive: the merge writes at once. With an fcntl read lock it
// does, and the merge's note names the process and the user, and the merge
// gives up when the wait is over, leaving the file read.
TEST_F(OtherUser, AReaderHoldsWritersUpOnlyWithAnFcntlReadLock) {
  const struct {
    const char* how;
    int (*lock)(int fd);
    bool holds;
  } readers[] = {
      {"flock -s", [](int fd) { return flock(fd, LOCK_SH); }, false},
      {"flock -x", [](int fd) { return flock(fd, LOCK_EX); }, false},
      {"fcntl read lock",
       [](int fd) {
         struct flock whole {};
         whole.l_type = F_RDLCK;
         whole.l_whence = SEEK_SET;
         return fcntl(fd, F_SETLK, &whole);
       },
       true},
  };
  for (const auto& [how, lock, holds] : readers) {
    SCOPED_TRACE(how);
    dir.write("shared/t.scr", target);
    ASSERT_EQ(chmod(dir.file("shared/t.scr").c_str(), 0644), 0);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t reader = fork();
    if (reader == 0) {
      const int fd = setgid(user->pw_gid) != 0 || setuid(user->pw_uid) != 0
                         ? -1
                         : open(dir.file("shared/t.scr").c_str(), O_RDONLY);
      if (fd == -1 || lock(fd) != 0) _exit(1);
      (void)write(ready[1], "x", 1);
      for (;;) pause();
    }
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    close(ready[0]);
    close(ready[1]);
    const run_result r =
        run_tarvo(dir.path(), {"-m", "--wait=2", "shared/t.scr", "bob.scr"});
    kill(reader, SIGKILL);
    waitpid(reader, nullptr, 0);
    if (!holds) {
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(r.err, "");
      EXPECT_EQ(field_text(book_of(dir.read("shared/t.scr"))[0][0].name),
                "bob");
      continue;
    }
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "shared/t.scr" + std::string(texts::aborted.sjis) + "\n");
    EXPECT_EQ(
        r.err,
        "tarvo: shared/t.scr: waiting for another write (merge, import or "
        "edit) or a read to release the lock (process " +
            std::to_string(reader) + ", user " + user->pw_name +
            ")\ntarvo: shared/t.scr: waited, but the other write did not "
            "end, so nothing was written\n");
    EXPECT_TRUE(dir.read("shared/t.scr") == target);
  }
}

// A directory one may write and search but not list (a drop box): the
// target there is read, merged into and replaced, or created, as anywhere.
TEST_F(OtherUser, ATargetInADirectoryThatCannotBeListedIsWritten) {
  ASSERT_EQ(chown(dir.file("bob.scr").c_str(), user->pw_uid, user->pw_gid), 0);
  for (const mode_t mode : {0300, 01733}) {
    SCOPED_TRACE(mode);
    ASSERT_EQ(chmod(dir.file("shared").c_str(), mode), 0);
    if (mode == 01733) {
      ASSERT_EQ(chown(dir.file("shared").c_str(), 0, 0), 0);
    }
    dir.write("shared/t.scr", target);
    ASSERT_EQ(
        chown(dir.file("shared/t.scr").c_str(), user->pw_uid, user->pw_gid), 0);
    for (const std::string name : {"shared/t.scr", "shared/n.scr"}) {
      const run_result r = run_as_other_user({"-m", name, "bob.scr"});
      EXPECT_EQ(r.status, 0) << name << ": " << r.err;
      EXPECT_TRUE(r.out.ends_with(std::string(texts::done.sjis) + "\n"));
      const score_book now = book_of(dir.read(name));
      EXPECT_EQ(field_text(now[0][0].name), "bob") << name;
      if (name == "shared/t.scr") {
        EXPECT_EQ(field_text(now[0][1].name), "alice");
      }
    }
    ASSERT_EQ(unlink(dir.file("shared/n.scr").c_str()), 0);
  }
}

}  // namespace
