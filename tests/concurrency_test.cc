// Merges into one target at the same time take turns: none loses what
// another merged, a killed one blocks nobody, and where the target cannot
// be locked the merge goes on and says so.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "run_tarvo.h"
#include "text/sjis_texts.h"

namespace {

// A book that holds one result, at the top of game 1.
score_book one_result(const std::string& name, int score) {
  score_book book;
  fill_with_empty(book);
  book[0][0] = entry(name, score, 10);
  return book;
}

bool has_name(const game_table& table, const std::string& name) {
  for (const score_entry& e : table)
    if (std::string(field_text(e.name)) == name) return true;
  return false;
}

// Runs each argument list at once, released together; their exit statuses.
std::vector<int> run_together(
    const std::string& cwd, const std::vector<std::vector<std::string>>& runs) {
  int gate[2];
  EXPECT_EQ(pipe(gate), 0);
  std::vector<pid_t> pids;
  for (const auto& args : runs) {
    const pid_t pid = fork();
    if (pid == 0) {
      close(gate[1]);
      char c;
      (void)read(gate[0], &c, 1);  // returns once the gate closes
      _exit(run_tarvo(cwd, args).status);
    }
    pids.push_back(pid);
  }
  close(gate[0]);
  close(gate[1]);
  std::vector<int> statuses;
  for (const pid_t pid : pids) {
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    statuses.push_back(WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1);
  }
  return statuses;
}

// Every name that reaches the target, hard links in other directories
// included, takes the same lock: 10 merges at once, 20 rounds, nothing lost.
TEST(Concurrency, MergesAtOnceKeepEveryEntryWhateverTheName) {
  constexpr int rounds = 20;
  constexpr int merges = 10;
  const struct {
    const char* layout;
    std::vector<std::string> names;
  } layouts[] = {
      {"one name, renamed over",
       {"t.scr", "./t.scr", "link.scr", "sub/../t.scr", "/t.scr"}},
      {"hard links in two directories, written in place",
       {"a/t.scr", "b/t.scr", "./b/t.scr", "link.scr", "/a/t.scr"}},
  };
  for (const auto& [layout, names] : layouts) {
    int complete_rounds = 0;
    for (int round = 0; round < rounds; ++round) {
      scratch_dir dir;
      score_book empty;
      fill_with_empty(empty);
      ASSERT_EQ(mkdir(dir.file("sub").c_str(), 0755), 0);
      ASSERT_EQ(mkdir(dir.file("a").c_str(), 0755), 0);
      ASSERT_EQ(mkdir(dir.file("b").c_str(), 0755), 0);
      const std::string first = names.front();
      dir.write(first, score_file_bytes_of(empty));
      if (first == "a/t.scr") {
        ASSERT_EQ(
            link(dir.file("a/t.scr").c_str(), dir.file("b/t.scr").c_str()), 0);
      }
      ASSERT_EQ(symlink(first.c_str(), dir.file("link.scr").c_str()), 0);
      std::vector<std::vector<std::string>> runs;
      for (int k = 0; k < merges; ++k) {
        const std::string source = "s" + std::to_string(k) + ".scr";
        dir.write(source, score_file_bytes_of(
                              one_result("u" + std::to_string(k), 2000 + k)));
        std::string name = names[k % names.size()];
        if (name.front() == '/') name = dir.path() + name;
        runs.push_back({"-m", name, source});
      }
      const std::vector<int> statuses = run_together(dir.path(), runs);
      EXPECT_EQ(statuses, std::vector<int>(merges, 0));
      const score_book result = book_of(dir.read(first));
      int kept = 0;
      for (int k = 0; k < merges; ++k)
        kept += has_name(result[0], "u" + std::to_string(k));
      EXPECT_EQ(kept, merges) << layout << ", round " << round;
      complete_rounds += kept == merges;
      struct stat st;
      ASSERT_EQ(lstat(dir.file("link.scr").c_str(), &st), 0);
      EXPECT_TRUE(S_ISLNK(st.st_mode));
      if (first == "a/t.scr") {
        EXPECT_EQ(dir.read("b/t.scr"), dir.read("a/t.scr"));
      }
    }
    std::printf(
        "%s: %d merges at once, %d rounds: %d rounds kept every entry\n",
        layout, merges, rounds, complete_rounds);
  }
}

double seconds_of(const std::function<void()>& f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
      .count();
}

// A new target takes no lock: merges racing to create one file take turns
// once it is there, and nothing any of them merged is lost.
TEST(Concurrency, MergesRacingToCreateOneFileKeepEveryEntry) {
  constexpr int rounds = 10;
  constexpr int merges = 8;
  int complete_rounds = 0;
  for (int round = 0; round < rounds; ++round) {
    scratch_dir dir;
    std::vector<std::vector<std::string>> runs;
    for (int k = 0; k < merges; ++k) {
      const std::string source = "s" + std::to_string(k) + ".scr";
      dir.write(source, score_file_bytes_of(
                            one_result("u" + std::to_string(k), 2000 + k)));
      runs.push_back({"-m", "new.scr", source});
    }
    EXPECT_EQ(run_together(dir.path(), runs), std::vector<int>(merges, 0));
    const score_book result = book_of(dir.read("new.scr"));
    int kept = 0;
    for (int k = 0; k < merges; ++k)
      kept += has_name(result[0], "u" + std::to_string(k));
    EXPECT_EQ(kept, merges) << "round " << round;
    complete_rounds += kept == merges;
    EXPECT_EQ(dir.names().size(), merges + 1u);  // nothing hidden left
  }
  std::printf("%d merges creating one file, %d rounds: %d kept every entry\n",
              merges, rounds, complete_rounds);
}

// Creating one new file holds up no other name in its directory, and a
// lock anyone takes on the directory holds up none.
TEST(Concurrency, ANewTargetIsCreatedWhileAnotherIsAndTheDirectoryIsLocked) {
  if (access("/usr/bin/strace", X_OK) != 0) GTEST_SKIP() << "no strace";
  scratch_dir dir;
  dir.write("s.scr", score_file_bytes_of(one_result("new", 200)));
  // The first is held for two seconds as its save begins.
  const started_run first =
      start_tarvo(dir.path(), {"-m", "a.scr", "s.scr"}, {{"LC_ALL", "C"}},
                  {"/usr/bin/strace", "-f", "-qq", "-o", "/dev/null", "-e",
                   "trace=rt_sigprocmask", "-e",
                   "inject=rt_sigprocmask:delay_enter=2000000:when=1"});
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const int held = open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_NE(held, -1);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  run_result second;
  const double took = seconds_of([&] {
    second = run_tarvo(dir.path(), {"-m", "--wait=0", "b.scr", "s.scr"});
  });
  close(held);
  EXPECT_EQ(second.status, 0) << second.err;
  EXPECT_EQ(second.err, "");
  EXPECT_LT(took, 1.5);
  EXPECT_TRUE(has_name(book_of(dir.read("b.scr"))[0], "new"));
  const run_result r = wait_tarvo(first);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(has_name(book_of(dir.read("a.scr"))[0], "new"));
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"a.scr", "b.scr", "s.scr"}));
}

// A merge whose new target another run created first writes into that
// file: the document it prints tells what it wrote there, and where that
// file holds the result already, nothing is written. The file appears
// while the merge syncs its own, held a second and a half.
TEST(Concurrency, AFileCreatedFirstMeanwhileIsWhatTheMergeTells) {
  if (access("/usr/bin/strace", X_OK) != 0) GTEST_SKIP() << "no strace";
  const std::string source = score_file_bytes_of(one_result("src", 2000));
  const struct {
    std::string appears;  // what the other run created
    bool holds_other;     // the document names its entry
    bool written;
  } cases[] = {
      {score_file_bytes_of(one_result("other", 3000)), true, true},
      {source, false, false},
  };
  for (const auto& c : cases) {
    scratch_dir dir;
    dir.write("s.scr", source);
    const started_run merge = start_tarvo(
        dir.path(), {"-m", "--json", "new.scr", "s.scr"}, {{"LC_ALL", "C"}},
        {"/usr/bin/strace", "-f", "-qq", "-o", "/dev/null", "-e", "trace=fsync",
         "-e", "inject=fsync:delay_enter=1500000:when=1"});
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    dir.write("other.tmp", c.appears);
    ASSERT_EQ(
        rename(dir.file("other.tmp").c_str(), dir.file("new.scr").c_str()), 0);
    const ino_t appeared = stat_of(dir.file("new.scr")).st_ino;
    const run_result r = wait_tarvo(merge);
    EXPECT_EQ(r.status, 0) << r.err;
    const score_book written = book_of(dir.read("new.scr"));
    EXPECT_TRUE(has_name(written[0], "src"));
    EXPECT_EQ(has_name(written[0], "other"), c.holds_other);
    EXPECT_EQ(r.out.find("\"name\": \"other\"") != std::string::npos,
              c.holds_other);
    EXPECT_NE(
        r.out.find(c.written ? "\"written\": true" : "\"written\": false"),
        std::string::npos);
    EXPECT_EQ(stat_of(dir.file("new.scr")).st_ino == appeared, !c.written);
  }
}

// Another process that holds the target's lock until it is killed: a
// process-owned (POSIX) write lock, as another program that writes the file
// may take, which /proc/locks lists with its process.
pid_t hold_lock(const std::string& path) {
  int ready[2];
  EXPECT_EQ(pipe(ready), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    const int fd = open(path.c_str(), O_RDWR);
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    if (fd == -1 || fcntl(fd, F_SETLKW, &whole) != 0) _exit(1);
    (void)write(ready[1], "x", 1);
    for (;;) pause();
  }
  char c;
  EXPECT_EQ(read(ready[0], &c, 1), 1);
  close(ready[0]);
  close(ready[1]);
  return pid;
}

TEST(Concurrency, AMergeWaitsForALockHeldElsewhereOnlySoLong) {
  scratch_dir dir;
  dir.write("t.scr", score_file_bytes_of(one_result("old", 100)));
  dir.write("s.scr", score_file_bytes_of(one_result("new", 200)));
  const std::string before = dir.read("t.scr");
  const pid_t holder = hold_lock(dir.file("t.scr"));
  const std::string gave_up =
      "tarvo: t.scr: waited, but the other write did not end, so nothing was "
      "written\n";
  const std::string did_not_wait =
      "tarvo: t.scr: another write (merge, import or edit) or a read holds "
      "the lock, and --wait=0 does not wait, so nothing was written\n";
  const std::string aborted = "t.scr" + std::string(texts::aborted.sjis) + "\n";
  for (const char* wait : {"--wait=1", "--wait=0"}) {
    run_result r;
    const double took = seconds_of([&] {
      r = run_tarvo(dir.path(), {"-m", wait, "t.scr", "s.scr"});
    });
    EXPECT_EQ(r.status, 1) << wait;
    EXPECT_EQ(r.out, aborted) << wait;
    EXPECT_EQ(r.err, std::string(wait) == "--wait=0" ? did_not_wait : gave_up)
        << wait;
    if (std::string(wait) == "--wait=1") {
      EXPECT_GE(took, 0.95);
      EXPECT_LT(took, 3.0);
    } else {
      EXPECT_LT(took, 0.5);
    }
  }
  EXPECT_EQ(dir.read("t.scr"), before);
  // The note names the path as given, in its own case.
  ASSERT_EQ(link(dir.file("t.scr").c_str(), dir.file("T.scr").c_str()), 0);
  EXPECT_EQ(run_tarvo(dir.path(), {"-m", "--wait=0", "T.scr", "s.scr"}).err,
            "tarvo: T.scr: another write (merge, import or edit) or a read "
            "holds the lock, and --wait=0 does not wait, so nothing was "
            "written\n");
  ASSERT_EQ(unlink(dir.file("T.scr").c_str()), 0);

  // By default it waits, says so after about a second, and goes on once
  // the holder is gone, however it went.
  const started_run waiting =
      start_tarvo(dir.path(), {"-m", "./t.scr", "s.scr"});
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  int wstatus = 0;
  EXPECT_EQ(waitpid(waiting.pid, &wstatus, WNOHANG), 0) << "did not wait";
  EXPECT_EQ(error_output_so_far(waiting),
            "tarvo: ./t.scr: waiting for another write (merge, import or "
            "edit) or a read to release the lock (process " +
                std::to_string(holder) + ", user root)\n");
  ASSERT_EQ(kill(holder, SIGKILL), 0);
  ASSERT_EQ(waitpid(holder, &wstatus, 0), holder);
  run_result r;
  EXPECT_LT(seconds_of([&] { r = wait_tarvo(waiting); }), 1.0);
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(has_name(book_of(dir.read("t.scr"))[0], "new"));
  EXPECT_TRUE(has_name(book_of(dir.read("t.scr"))[0], "old"));
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"s.scr", "t.scr"}));
}

// A holder that takes some 30,000 byte-range locks on files of its own
// before and after its lock of the target pushes that lock's line in
// /proc/locks past its first MiB, whichever order the kernel lists them in:
// the note names it all the same, and the wait is given up on time. (A
// thousand locks a file: the kernel takes as many on one file in a time
// that grows with their square.)
TEST(Concurrency, AHolderBehindThousandsOfLocksIsNamed) {
  scratch_dir dir;
  dir.write("t.scr", score_file_bytes_of(one_result("old", 100)));
  dir.write("s.scr", score_file_bytes_of(one_result("new", 200)));
  const std::string before = dir.read("t.scr");
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t holder = fork();
  if (holder == 0) {
    // One CPU's list of locks: they are listed in the order taken.
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    (void)sched_setaffinity(0, sizeof one, &one);
    const auto lock = [](int on, off_t start, off_t length) {
      struct flock range {};
      range.l_type = F_WRLCK;
      range.l_whence = SEEK_SET;
      range.l_start = start;
      range.l_len = length;
      return fcntl(on, F_SETLK, &range) == 0;
    };
    const auto lock_own = [&](int from, int to) {
      for (int f = from; f < to; ++f) {
        const int own = open(dir.file("own" + std::to_string(f)).c_str(),
                             O_RDWR | O_CREAT, 0600);
        // Every other byte: ranges that touch would be one lock.
        for (off_t i = 0; i < 1000; ++i)
          if (own == -1 || !lock(own, 2 * i, 1)) _exit(1);
      }
    };
    lock_own(0, 30);
    const int fd = open(dir.file("t.scr").c_str(), O_RDWR);
    if (fd == -1 || !lock(fd, 0, 0)) _exit(1);
    lock_own(30, 60);
    (void)write(ready[1], "x", 1);
    for (;;) pause();
  }
  char c;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  close(ready[0]);
  close(ready[1]);
  // The holder's line is past the first MiB.
  struct stat st {};
  ASSERT_EQ(stat(dir.file("t.scr").c_str(), &st), 0);
  std::ifstream locks("/proc/locks");
  std::size_t at = 0;
  std::size_t line_at = 0;
  const std::string mark = " " + std::to_string(holder) + " ";
  const std::string inode = ":" + std::to_string(st.st_ino) + " ";
  for (std::string line; std::getline(locks, line); at += line.size() + 1)
    if (line.find(mark) != std::string::npos &&
        line.find(inode) != std::string::npos)
      line_at = at;
  EXPECT_GT(line_at, std::size_t{1} << 20);
  const run_result r =
      run_tarvo(dir.path(), {"-m", "--wait=2", "t.scr", "s.scr"});
  ASSERT_EQ(kill(holder, SIGKILL), 0);
  ASSERT_EQ(waitpid(holder, nullptr, 0), holder);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "tarvo: t.scr: waiting for another write (merge, import or "
            "edit) or a read to release the lock (process " +
                std::to_string(holder) + ", user " +
                getpwuid(getuid())->pw_name +
                ")\ntarvo: t.scr: waited, but the other write did not end, "
                "so nothing was written\n");
  EXPECT_EQ(dir.read("t.scr"), before);
}

// A merge stuck reading a FIFO nobody writes has not taken the target yet.
TEST(Concurrency, ASlowSourceHoldsNoLock) {
  scratch_dir dir;
  dir.write("t.scr", score_file_bytes_of(one_result("old", 100)));
  dir.write("s.scr", score_file_bytes_of(one_result("new", 200)));
  ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0600), 0);
  const started_run stuck = start_tarvo(dir.path(), {"-m", "t.scr", "fifo"});
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const run_result r =
      run_tarvo(dir.path(), {"-m", "--wait=0", "t.scr", "s.scr"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(has_name(book_of(dir.read("t.scr"))[0], "new"));
  ASSERT_EQ(kill(stuck.pid, SIGKILL), 0);
  EXPECT_EQ(wait_tarvo(stuck).status, -1);
  // A later run is not blocked.
  EXPECT_EQ(run_tarvo(dir.path(), {"-m", "--wait=0", "t.scr"}).err, "");
}

// NFS refuses some locks (EBADF: an exclusive lock through a descriptor
// not open for writing; ENOLCK: no lock manager), and this machine has no
// NFS to try: the failing lock call is injected, whichever lock it is.
TEST(Concurrency, WhereTheTargetCannotBeLockedTheMergeGoesOn) {
  if (access("/usr/bin/strace", X_OK) != 0) GTEST_SKIP() << "no strace";
  for (const char* error : {"ENOLCK", "EOPNOTSUPP", "EINVAL", "EBADF"}) {
    scratch_dir dir;
    dir.write("t.scr", score_file_bytes_of(one_result("old", 100)));
    dir.write("s.scr", score_file_bytes_of(one_result("new", 200)));
    const run_result r =
        run_tarvo(dir.path(), {"-m", "t.scr", "s.scr"},
                  {"/usr/bin/strace", "-f", "-qq", "-o", "/dev/null", "-e",
                   "trace=flock,fcntl", "-e",
                   std::string("inject=flock,fcntl:error=") + error});
    EXPECT_EQ(r.status, 0) << error;
    EXPECT_EQ(r.err,
              "tarvo: t.scr: cannot lock the file (not kept apart from other "
              "merges at the same time)\n")
        << error;
    EXPECT_TRUE(r.out.ends_with(std::string(texts::done.sjis) + "\n"));
    EXPECT_TRUE(has_name(book_of(dir.read("t.scr"))[0], "new"));
  }
}

TEST(Concurrency, DryRunsAndDisplaysTakeNoLock) {
  if (access("/usr/bin/strace", X_OK) != 0) GTEST_SKIP() << "no strace";
  scratch_dir dir;
  dir.write("t.scr", score_file_bytes_of(one_result("old", 100)));
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"-mt", "t.scr"}, {"t.scr"}}) {
    const run_result r = run_tarvo(
        dir.path(), args,
        {"/usr/bin/strace", "-f", "-qq", "-o", "/dev/null", "-e",
         "trace=flock,fcntl", "-e", "inject=flock,fcntl:error=ENOLCK"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
  }
}

}  // namespace
