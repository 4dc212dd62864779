// A signal that would end a run, delivered by strace while the target is
// saved: before the commit point it cancels the save, at or after it the
// save finishes, is reported, and then the run ends by the signal.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "run_tarvo.h"
#include "text/sjis_texts.h"

namespace {

using strings = std::vector<std::string>;

const char* const strace = "/usr/bin/strace";

const int ending_signals[] = {SIGINT,  SIGTERM, SIGHUP,    SIGQUIT,
                              SIGPIPE, SIGALRM, SIGUSR1,   SIGUSR2,
                              SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF};

// Where a signal comes: at the nth call of that name once the save has
// begun (it holds the signals first).
struct moment {
  const char* what;
  std::string call;
  int nth;
  bool committed;  // the new file goes in place all the same
};

// The names of the calls a run made, in order, from strace's log.
std::vector<std::pair<std::string, std::string>> calls_in(
    const std::string& log) {
  std::vector<std::pair<std::string, std::string>> calls;
  std::ifstream in(log);
  for (std::string line; std::getline(in, line);) {
    const std::size_t start = line.find_first_not_of("0123456789 ");
    const std::size_t paren = line.find('(', start);
    if (start == std::string::npos || paren == std::string::npos) continue;
    calls.emplace_back(line.substr(start, paren - start), line);
  }
  return calls;
}

// Which of the run's calls of that name a moment is (1 for the first), or
// of the call whose line holds `text`.
int ordinal_of(const std::vector<std::pair<std::string, std::string>>& calls,
               const std::string& call, int nth, const std::string& text = "") {
  int seen = 0;
  bool saving = false;
  for (const auto& [name, line] : calls) {
    if (name == call) ++seen;
    if (name == call && !text.empty() && line.find(text) != std::string::npos)
      return seen;
    saving =
        saving || line.find("rt_sigprocmask(SIG_BLOCK") != std::string::npos;
    if (saving && text.empty() && name == call && --nth == 0) return seen;
  }
  ADD_FAILURE() << call << " " << text << " not in the trace";
  return 0;
}

class Signals : public ::testing::Test {
 protected:
  void SetUp() override {
    if (access(strace, X_OK) != 0) GTEST_SKIP() << "no strace";
    // SIGQUIT, SIGXCPU and SIGXFSZ would dump core in the directory.
    const rlimit none{0, 0};
    ASSERT_EQ(setrlimit(RLIMIT_CORE, &none), 0);
    old_target = score_file_bytes_of(sample_book("a"));
    source = score_file_bytes_of(sample_book("b"));
    scratch_dir dir;
    lay_out(dir, false);
    ASSERT_EQ(run_tarvo(dir.path(), {"-m", "a.scr", "b.scr"}).status, 0);
    new_target = dir.read("a.scr");
  }

  // The target a.scr and the source b.scr; `linked` gives the target a
  // second name, so that it is written in place.
  void lay_out(const scratch_dir& dir, bool linked) const {
    dir.write("a.scr", old_target);
    dir.write("b.scr", source);
    if (linked) {
      ASSERT_EQ(link(dir.file("a.scr").c_str(), dir.file("h.scr").c_str()), 0);
    }
  }

  // Delivers each signal at each moment; `extra` is more of strace's
  // arguments.
  // The calls of a clean merge, with `extra` arguments to strace.
  std::vector<std::pair<std::string, std::string>> trace(
      bool linked, const strings& extra = {}) const {
    scratch_dir dir;
    lay_out(dir, linked);
    const std::string log =
        dir.path() + "/../trace-" + std::to_string(getpid()) + ".txt";
    strings prefix = {strace, "-f", "-qq", "-o", log};
    prefix.insert(prefix.end(), extra.begin(), extra.end());
    EXPECT_EQ(run_tarvo(dir.path(), {"-m", "a.scr", "b.scr"}, prefix).status,
              0);
    EXPECT_EQ(dir.read("a.scr"), new_target);
    const auto calls = calls_in(log);
    unlink(log.c_str());
    return calls;
  }

  void deliver(bool linked, const std::vector<moment>& moments,
               const strings& extra = {}) const {
    const strings names =
        linked ? strings{"a.scr", "b.scr", "h.scr"} : strings{"a.scr", "b.scr"};
    const auto calls = trace(linked, extra);
    for (const moment& m : moments) {
      const int ordinal = ordinal_of(calls, m.call, m.nth);
      for (const int sig : ending_signals) {
        scratch_dir dir;
        lay_out(dir, linked);
        strings prefix = {strace,
                          "-f",
                          "-qq",
                          "-o",
                          "/dev/null",
                          "-e",
                          "inject=" + m.call +
                              ":signal=" + std::to_string(sig) +
                              ":when=" + std::to_string(ordinal)};
        prefix.insert(prefix.end(), extra.begin(), extra.end());
        const run_result r =
            run_tarvo(dir.path(), {"-m", "a.scr", "b.scr"}, prefix);
        SCOPED_TRACE(std::string(m.what) + ", signal " + std::to_string(sig) +
                     (linked ? ", in place" : ", by rename"));
        EXPECT_EQ(r.signal, sig);
        const std::string last = std::string(
            m.committed ? texts::done.sjis : texts::cannot_write.sjis);
        EXPECT_TRUE(r.out.ends_with(last + "\n")) << r.out;
        const std::string& expected = m.committed ? new_target : old_target;
        EXPECT_EQ(dir.read("a.scr"), expected);
        if (linked) {
          EXPECT_EQ(dir.read("h.scr"), expected);
        }
        EXPECT_EQ(dir.names(), names);
      }
    }
  }

  std::string old_target;
  std::string new_target;
  std::string source;
};

TEST_F(Signals, ByRename) {
  deliver(false, {{"syncing the new file", "fsync", 1, false},
                  {"linking it under its hidden name", "linkat", 1, false},
                  {"renaming it", "renameat", 1, true},
                  {"syncing the directory", "fsync", 2, true}});
}

TEST_F(Signals, InPlace) {
  deliver(true, {{"keeping the old bytes", "pread64", 1, false},
                 {"writing in place", "pwrite64", 1, true},
                 {"cutting", "ftruncate", 1, true},
                 {"syncing", "fsync", 1, true}});
}

// Where the file system has no unnamed files, the new file has a hidden
// name from the start, and a cancelled save removes it.
TEST_F(Signals, ByRenameWithANamedTemporaryFile) {
  const int unnamed = ordinal_of(trace(false), "openat", 0, "O_TMPFILE");
  const strings no_unnamed_files = {
      "-e", "inject=openat:error=EOPNOTSUPP:when=" + std::to_string(unnamed)};
  std::string calls;
  for (const auto& [name, line] : trace(false, no_unnamed_files))
    calls += line + "\n";
  EXPECT_NE(calls.find("O_TMPFILE, 0600) = -1 EOPNOTSUPP"), std::string::npos);
  EXPECT_NE(calls.find("O_EXCL|O_NOFOLLOW"), std::string::npos);
  deliver(false,
          {{"syncing the new file", "fsync", 1, false},
           {"renaming it", "renameat", 1, true}},
          no_unnamed_files);
}

// A signal the caller blocks would never end the run: it neither cancels
// the save nor ends the run afterwards.
TEST_F(Signals, ABlockedSignalIsLeftAlone) {
  scratch_dir dir;
  lay_out(dir, false);
  sigset_t blocked;
  sigset_t before;
  sigemptyset(&blocked);
  sigaddset(&blocked, SIGTERM);
  ASSERT_EQ(pthread_sigmask(SIG_BLOCK, &blocked, &before), 0);
  const run_result r =
      run_tarvo(dir.path(), {"-m", "a.scr", "b.scr"},
                {strace, "-f", "-qq", "-o", "/dev/null", "-e",
                 "inject=fsync:signal=" + std::to_string(SIGTERM) + ":when=1"});
  ASSERT_EQ(pthread_sigmask(SIG_SETMASK, &before, nullptr), 0);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(dir.read("a.scr") == new_target);
}

}  // namespace
