// Faults injected into the real program while it replaces a merge target,
// or the target of an import: every step of the replacement fails in turn,
// every pair of the calls a save makes fails together, and the program is
// killed at every system call. The target must always be the old file or
// the whole new one, and the run must say which. strace does the
// injecting; without it these tests are skipped.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "json/json_listing.h"
#include "run_tarvo.h"
#include "text/sjis_texts.h"

namespace {

const char* const strace = "/usr/bin/strace";

struct syscall_at {
  std::string name;
  int ordinal;  // 1 for its first call in the run
};

class FaultInjection : public ::testing::Test {
 protected:
  void SetUp() override {
    if (access(strace, X_OK) != 0) GTEST_SKIP() << "no strace";
    old_target = score_file_bytes_of(sample_book("a"));
    source = score_file_bytes_of(sample_book("b"));
  }

  // The run is an import of b.scr, which then holds a document, not a
  // merge of it.
  void importing() {
    text_buffer doc;
    doc.append(json_document_start);
    append_json_file(doc, true, "b.scr", load_status::ok, "", sample_book("b"),
                     0);
    doc.append(json_document_end);
    source = doc.view();
    command = {"--import", "b.scr", "a.scr"};
  }

  // The target has bytes past its records, which it reads without: written
  // in place, it is cut once the new bytes are synced.
  void longer() { old_target += std::string(5000, 'x'); }

  // The target is damaged: its copy is kept before it is replaced.
  void damaged() {
    old_target[1 * 32 + 31] ^= 1;  // the checksum of record 2
    copy = true;
  }

  // A directory holding the target and one source; with `in_place`, the
  // target has a second name, so that it is written in place.
  void lay_out(const scratch_dir& dir) const {
    dir.write("a.scr", old_target);
    dir.write("b.scr", source);
    if (in_place) {
      ASSERT_EQ(link(dir.file("a.scr").c_str(), dir.file("h.scr").c_str()), 0);
    }
  }

  std::vector<std::string> names() const {
    if (in_place) return {"a.scr", "b.scr", "h.scr"};
    return {"a.scr", "b.scr"};
  }

  // The target, also under its second name when it has one.
  std::string target_of(const scratch_dir& dir) const {
    const std::string now = dir.read("a.scr");
    if (in_place && dir.read("h.scr") != now) return "names differ";
    return now;
  }

  // Every system call of a clean merge, in order, with its result; with
  // `faults`, of the merge those fail in, which `ended` then gets.
  std::vector<std::pair<syscall_at, std::string>> trace_merge(
      const std::vector<syscall_at>& faults = {},
      const std::function<void(const scratch_dir&, const run_result&)>& ended =
          {}) const {
    scratch_dir dir;
    lay_out(dir);
    const std::string log =
        dir.path() + "/../" + "trace-" + std::to_string(getpid()) + ".txt";
    std::vector<std::string> prefix = {strace, "-f", "-qq", "-o", log};
    for (const std::string& inject : injections(faults)) {
      prefix.push_back("-e");
      prefix.push_back("inject=" + inject);
    }
    const run_result r = run_tarvo(dir.path(), command, prefix);
    if (faults.empty()) {
      EXPECT_EQ(r.status, copy ? 3 : 0);
    } else {
      ended(dir, r);
    }
    std::ifstream in(log);
    std::map<std::string, int> seen;
    std::vector<std::pair<syscall_at, std::string>> calls;
    // "PID name(arguments) = result"; other lines (signals, exits) are not
    // calls.
    for (std::string line; std::getline(in, line);) {
      const std::size_t start = line.find_first_not_of("0123456789 ");
      const std::size_t paren = line.find('(', start);
      if (start == std::string::npos || paren == std::string::npos) continue;
      const std::string name = line.substr(start, paren - start);
      if (name.empty() ||
          name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") !=
              std::string::npos)
        continue;
      calls.push_back({{name, ++seen[name]}, line});
    }
    unlink(log.c_str());
    return calls;
  }

  run_result merge_with(const scratch_dir& dir, const std::string& inject,
                        const std::string& syscall) const {
    return run_tarvo(dir.path(), command,
                     {strace, "-f", "-qq", "-o", "/dev/null", "-e",
                      "trace=" + syscall, "-e", "inject=" + inject});
  }

  // The merge with `faults` injected.
  run_result merge_failing(const scratch_dir& dir,
                           const std::vector<syscall_at>& faults) const {
    std::vector<std::string> prefix = {strace, "-f", "-qq", "-o", "/dev/null"};
    std::string traced;
    for (const syscall_at& f : faults)
      traced += (traced.empty() ? "trace=" : ",") + f.name;
    prefix.insert(prefix.end(), {"-e", traced});
    for (const std::string& inject : injections(faults))
      prefix.insert(prefix.end(), {"-e", "inject=" + inject});
    return run_tarvo(dir.path(), command, prefix);
  }

  // strace's injections for the faults: EIO at each call. Two calls of one
  // name are one injection, its first and last time a step apart.
  static std::vector<std::string> injections(
      const std::vector<syscall_at>& faults) {
    std::map<std::string, std::vector<int>> times;
    for (const syscall_at& f : faults) times[f.name].push_back(f.ordinal);
    std::vector<std::string> out;
    for (auto& [name, at] : times) {
      std::sort(at.begin(), at.end());
      std::string when = std::to_string(at.front());
      if (at.size() == 2)
        when += ".." + std::to_string(at.back()) + "+" +
                std::to_string(at.back() - at.front());
      out.push_back(name + ":error=EIO:when=" + when);
    }
    return out;
  }

  void fail_each(const std::vector<syscall_at>& steps) const;
  void kill_everywhere() const;
  void fail_in_pairs(bool json);
  bool told_as_it_is(const scratch_dir& dir, const run_result& r, bool json,
                     bool& unsynced) const;

  std::string old_target;
  std::string new_target;
  std::string source;
  bool in_place = false;
  bool copy = false;  // of a damaged target, kept as a.scr.bak
  std::vector<std::string> command = {"-m", "a.scr", "b.scr"};
};

// Memory (brk, mmap under a sanitizer) and the checks for signals are
// not steps a failure of which the save could tell.
const std::set<std::string> not_steps = {
    "rt_sigpending", "getpid", "brk", "mmap", "munmap", "madvise", "mprotect"};

// The calls that make up the replacement: every call from the moment the
// save holds the signals until the commit point (the rename, or closing the
// file written in place), but those that cannot fail it.
std::vector<syscall_at> replacement_steps(
    const std::vector<std::pair<syscall_at, std::string>>& calls) {
  std::vector<syscall_at> steps;
  bool saving = false;
  std::string in_place_fd;
  for (const auto& [at, line] : calls) {
    if (!saving) {
      saving = line.find("rt_sigprocmask(SIG_BLOCK") != std::string::npos;
      continue;
    }
    if (not_steps.contains(at.name)) continue;
    steps.push_back(at);
    const std::size_t result = line.rfind(") = ");
    if (at.name == "openat" && line.find("/proc/self/fd/") != std::string::npos)
      in_place_fd = line.substr(result + 4);
    if (at.name.rfind("rename", 0) == 0) break;
    if (!in_place_fd.empty() && at.name == "close" &&
        line.find("(" + in_place_fd + ")") != std::string::npos)
      break;
  }
  return steps;
}

// The calls of the whole save, from the moment it holds the signals until it
// lets them go: the replacement, what follows its commit point, putting
// back, letting go, but those that cannot fail it and the run's own lines
// on standard output and error.
std::vector<syscall_at> save_calls(
    const std::vector<std::pair<syscall_at, std::string>>& calls) {
  std::vector<syscall_at> steps;
  bool saving = false;
  for (const auto& [at, line] : calls) {
    if (!saving) {
      saving = line.find("rt_sigprocmask(SIG_BLOCK") != std::string::npos;
      continue;
    }
    if (line.find("rt_sigprocmask(SIG_SETMASK") != std::string::npos) break;
    const std::size_t paren = line.find('(');
    if (not_steps.contains(at.name) || line.compare(paren, 3, "(1,") == 0 ||
        line.compare(paren, 3, "(2,") == 0)
      continue;
    steps.push_back(at);
  }
  return steps;
}

std::string shown(const std::vector<syscall_at>& faults) {
  std::string text;
  for (const syscall_at& f : faults)
    text +=
        (text.empty() ? "" : " + ") + f.name + "#" + std::to_string(f.ordinal);
  return text;
}

std::vector<std::string> names_of(const std::vector<syscall_at>& steps) {
  std::vector<std::string> names;
  for (const syscall_at& s : steps) names.push_back(s.name);
  return names;
}

// Each step of the replacement fails in turn: the merge says so, and the
// target is the old file under every name, with no temporary file left.
void FaultInjection::fail_each(const std::vector<syscall_at>& steps) const {
  int intact = 0;
  for (const syscall_at& step : steps) {
    scratch_dir dir;
    lay_out(dir);
    const std::string inject =
        step.name + ":error=EIO:when=" + std::to_string(step.ordinal);
    const run_result r = merge_with(dir, inject, step.name);
    SCOPED_TRACE(inject);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.out.ends_with(std::string(texts::cannot_write.sjis) + "\n"))
        << r.out;
    EXPECT_EQ(r.err, "tarvo: a.scr: " + error_text(EIO) + "\n");
    EXPECT_EQ(dir.names(), names());
    EXPECT_EQ(dir.read("b.scr"), source);
    if (target_of(dir) == old_target) ++intact;
  }
  EXPECT_EQ(intact, static_cast<int>(steps.size()));
  std::printf("%s: replacement steps failed in turn: %zu, target intact: %d\n",
              in_place ? "in place" : "by rename", steps.size(), intact);
}

// Killed at every system call of a merge, the target is the old file or the
// whole new one under every name.
void FaultInjection::kill_everywhere() const {
  const auto calls = trace_merge();
  std::string new_target;
  {
    scratch_dir dir;
    lay_out(dir);
    ASSERT_EQ(run_tarvo(dir.path(), command).status, 0);
    new_target = target_of(dir);
  }
  ASSERT_NE(new_target, old_target);
  int kills = 0;
  int old_seen = 0;
  int new_seen = 0;
  int strays = 0;
  bool locked = false;  // the target's lock is among the calls
  // The new file is unnamed until it is linked under its hidden name just
  // before its rename: only a kill between the two leaves it behind.
  std::size_t linked_at = calls.size();
  std::size_t renamed_at = calls.size();
  for (std::size_t i = 0; i < calls.size(); ++i) {
    const auto& [at, line] = calls[i];
    if (at.name == "linkat" && line.find("/proc/self/fd/") != std::string::npos)
      linked_at = i;
    if (at.name == "renameat") renamed_at = i;
  }
  for (std::size_t i = 0; i < calls.size(); ++i) {
    const auto& [at, line] = calls[i];
    locked = locked || at.name == "fcntl";
    // The C library asks for random bytes a varying number of times, so a
    // getrandom counted in one run may not come in the next.
    if (at.name == "execve" || at.name == "exit_group" ||
        at.name == "getrandom")
      continue;
    scratch_dir dir;
    lay_out(dir);
    const std::string inject =
        at.name + ":signal=SIGKILL:when=" + std::to_string(at.ordinal);
    const run_result r = merge_with(dir, inject, at.name);
    SCOPED_TRACE(inject);
    EXPECT_EQ(r.status, -1);  // killed, not exited
    ++kills;
    const std::string now = target_of(dir);
    EXPECT_TRUE(now == old_target || now == new_target);
    EXPECT_EQ(dir.read("b.scr"), source);
    std::vector<std::string> left = dir.names();
    const bool between = i > linked_at && i <= renamed_at;
    strays += left != names();
    std::erase_if(left, [&](const std::string& n) {
      return between && n.starts_with(".tarvo-");
    });
    EXPECT_EQ(left, names());
    old_seen += now == old_target;
    new_seen += now == new_target;
  }
  EXPECT_GT(kills, 20);
  EXPECT_TRUE(locked);
  EXPECT_GT(old_seen, 0);
  EXPECT_GT(new_seen, 0);
  std::printf(
      "%s: killed at %d calls: old target %d times, new target %d times, "
      "a hidden new file left %d times\n",
      in_place ? "in place" : "by rename", kills, old_seen, new_seen, strays);
}

// What a run that met faults said, held to what the target holds: the old
// file, 書き込めません ("written": false) and exit status 1; or the whole new
// one, 完了 ("written": true), and the run's own status, or 1 with a reason
// line where it is not known to be on disk. The source is untouched, and
// nothing is left but a copy of a damaged target that the run told of.
// True where the target is new; `unsynced` where it said 1 for it.
bool FaultInjection::told_as_it_is(const scratch_dir& dir, const run_result& r,
                                   bool json, bool& unsynced) const {
  const std::string now = target_of(dir);
  const bool is_new = now == new_target;
  EXPECT_TRUE(is_new || now == old_target) << r.out << r.err;
  if (json) {
    EXPECT_NE(r.out.find(is_new ? "\"written\": true" : "\"written\": false"),
              std::string::npos)
        << r.out;
    // A fault the save met is in the document too, written or not.
    if (r.err.find(error_text(EIO)) != std::string::npos) {
      EXPECT_NE(r.out.find("\"error\": "), std::string::npos) << r.out;
    }
  } else {
    const texts::sjis_text& end = is_new ? texts::done : texts::cannot_write;
    EXPECT_TRUE(r.out.ends_with(std::string(end.sjis) + "\n")) << r.out;
  }
  unsynced = is_new && r.status == 1;
  if (!is_new) {
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err, "");
  } else if (unsynced) {
    EXPECT_NE(r.err.find("tarvo: a.scr: " + error_text(EIO) + "; "),
              std::string::npos)
        << r.err;
  } else {
    EXPECT_EQ(r.status, copy ? 3 : 0);
  }
  EXPECT_EQ(dir.read("b.scr"), source);
  std::vector<std::string> left = dir.names();
  if (r.err.find("kept as a.scr.bak") != std::string::npos) {
    EXPECT_EQ(dir.read("a.scr.bak"), old_target);
    std::erase(left, "a.scr.bak");
  }
  EXPECT_EQ(left, names());
  return is_new;
}

// Two faults at once, anywhere in the save: the first at each call the save
// makes, the second at each call the save with the first makes after it;
// the merge tells it in its lines, or, with `json`, in a document, whose
// run makes calls of its own. Whatever fails, the run says what the target
// holds.
void FaultInjection::fail_in_pairs(bool json) {
  if (json) command.insert(command.begin() + 1, "--json");
  {
    scratch_dir dir;
    lay_out(dir);
    ASSERT_EQ(run_tarvo(dir.path(), command).status, copy ? 3 : 0);
    new_target = target_of(dir);
  }
  ASSERT_NE(new_target, old_target);
  int runs = 0;
  int old_seen = 0;
  int new_seen = 0;
  int unsynced_seen = 0;
  std::set<std::string> new_after;  // the faults that left the new target
  const auto tell = [&](const std::vector<syscall_at>& faults,
                        const scratch_dir& dir, const run_result& r) {
    SCOPED_TRACE(shown(faults));
    bool unsynced = false;
    const bool is_new = told_as_it_is(dir, r, json, unsynced);
    ++runs;
    old_seen += !is_new;
    new_seen += is_new;
    unsynced_seen += unsynced;
    if (is_new) new_after.insert(shown(faults));
  };
  const std::vector<syscall_at> firsts = save_calls(trace_merge());
  for (const syscall_at& first : firsts) {
    const std::vector<syscall_at> one = {first};
    const auto calls =
        trace_merge(one, [&](const scratch_dir& dir, const run_result& r) {
          tell(one, dir, r);
        });
    // The calls after the first fault, as the run with it makes them.
    const std::vector<syscall_at> after = save_calls(calls);
    auto from =
        std::find_if(after.begin(), after.end(), [&](const syscall_at& s) {
          return s.name == first.name && s.ordinal == first.ordinal;
        });
    ASSERT_NE(from, after.end()) << shown(one);
    for (auto second = from + 1; second != after.end(); ++second) {
      const std::vector<syscall_at> two = {first, *second};
      scratch_dir dir;
      lay_out(dir);
      tell(two, dir, merge_failing(dir, two));
    }
  }
  EXPECT_GT(old_seen, 0);
  EXPECT_GT(new_seen, 0);
  std::printf(
      "%s%s%s: %zu calls of the save; %d runs with one or two faults: old "
      "target %d times, new target %d times (%d of them not known synced)\n",
      in_place ? "in place" : "by rename",
      copy                       ? ", damaged target"
      : old_target.size() > 2240 ? ", longer target"
                                 : "",
      json ? ", --json" : "", firsts.size(), runs, old_seen, new_seen,
      unsynced_seen);
  if (in_place && !copy && !json) {
    // The sync of the new bytes and the write of the old ones both fail:
    // the new bytes stay, told as written.
    EXPECT_TRUE(new_after.contains("fsync#1 + pwrite64#2"));
  }
  if (json) command.erase(command.begin() + 1);
}

TEST_F(FaultInjection, AnyTwoFaultsInPlaceLeaveWhatTheRunSays) {
  in_place = true;
  for (const bool json : {false, true}) fail_in_pairs(json);
}

TEST_F(FaultInjection, AnyTwoFaultsInPlaceInALongerTargetLeaveWhatTheRunSays) {
  in_place = true;
  longer();
  for (const bool json : {false, true}) fail_in_pairs(json);
}

TEST_F(FaultInjection, AnyTwoFaultsByRenameLeaveWhatTheRunSays) {
  for (const bool json : {false, true}) fail_in_pairs(json);
}

TEST_F(FaultInjection, AnyTwoFaultsWithTheCopyOfADamagedTargetLeaveIt) {
  damaged();
  for (const bool json : {false, true}) fail_in_pairs(json);
}

TEST_F(FaultInjection, EveryFailedStepLeavesTheTargetIntact) {
  const std::vector<syscall_at> steps = replacement_steps(trace_merge());
  EXPECT_EQ(names_of(steps), (std::vector<std::string>{
                                 "faccessat2", "openat", "pwrite64", "fchown",
                                 "flistxattr", "flistxattr", "fchmod", "fsync",
                                 "linkat", "newfstatat", "renameat"}));
  fail_each(steps);
}

TEST_F(FaultInjection, EveryFailedStepInPlaceLeavesTheTargetIntact) {
  in_place = true;
  const std::vector<syscall_at> steps = replacement_steps(trace_merge());
  EXPECT_EQ(names_of(steps),
            (std::vector<std::string>{"openat", "newfstatat", "pread64",
                                      "newfstatat", "newfstatat", "pwrite64",
                                      "ftruncate", "fsync", "close"}));
  fail_each(steps);
}

TEST_F(FaultInjection, KilledAtAnyCallTheTargetIsOldOrWholeNew) {
  kill_everywhere();
}

TEST_F(FaultInjection, KilledAtAnyCallInPlaceTheTargetIsOldOrWholeNew) {
  in_place = true;
  kill_everywhere();
}

// An import writes as a merge does, step for step.
TEST_F(FaultInjection, EveryFailedStepOfAnImportLeavesTheTargetIntact) {
  std::vector<std::string> merge_steps[2];
  for (const bool place : {false, true}) {
    in_place = place;
    merge_steps[place] = names_of(replacement_steps(trace_merge()));
  }
  importing();
  for (const bool place : {false, true}) {
    in_place = place;
    const std::vector<syscall_at> steps = replacement_steps(trace_merge());
    EXPECT_EQ(names_of(steps), merge_steps[place]);
    fail_each(steps);
  }
}

TEST_F(FaultInjection, AnImportKilledAtAnyCallLeavesTheTargetOldOrWholeNew) {
  importing();
  kill_everywhere();
  in_place = true;
  kill_everywhere();
}

}  // namespace
