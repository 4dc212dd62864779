// Targets where mounts make a rename fail or a write in place change the
// file's inode: a file bind-mounted on the target's name, and overlayfs,
// which copies a lower layer's file up when it is opened for writing. The
// mounts are made in a mount namespace of the test's own, as root; where
// that or the file system is not to be had, the tests are skipped.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "run_tarvo.h"
#include "text/sjis_texts.h"

namespace {

using strings = std::vector<std::string>;

score_book one_result(const std::string& name, int score) {
  score_book book;
  fill_with_empty(book);
  book[0][0] = entry(name, score, 10);
  return book;
}

std::string first_name(const std::string& bytes) {
  return std::string(field_text(book_of(bytes)[0][0].name));
}

class Mounts : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "needs root";
    if (unshare(CLONE_NEWNS) != 0)
      GTEST_SKIP() << "no mount namespace: " << errno;
    ASSERT_EQ(mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr), 0);
    dir.write("s.scr", score_file_bytes_of(one_result("new", 200)));
  }
  // Nothing mounted is left for the scratch directory's removal to reach.
  void TearDown() override {
    for (auto at = mounted.rbegin(); at != mounted.rend(); ++at)
      EXPECT_EQ(umount2(at->c_str(), MNT_DETACH), 0) << *at;
  }

  bool mount_on(const std::string& what, const std::string& on,
                const char* type, unsigned long flags,
                const std::string& options = "") {
    if (mount(what.c_str(), on.c_str(), type, flags,
              options.empty() ? nullptr : options.c_str()) != 0)
      return false;
    mounted.push_back(on);
    return true;
  }

  scratch_dir dir;
  strings mounted;
  const std::string old_target = score_file_bytes_of(one_result("old", 100));
};

// A file bind-mounted on the name (a container's volume, systemd's
// BindPaths=) cannot be renamed over: it is written in place, from the
// same file system (the rename fails) or another one (its device tells).
TEST_F(Mounts, ABindMountedTargetIsWrittenInPlace) {
  ASSERT_EQ(mkdir(dir.file("other").c_str(), 0755), 0);
  if (!mount_on("tmpfs", dir.file("other"), "tmpfs", 0))
    GTEST_SKIP() << "cannot mount: " << errno;
  ASSERT_EQ(mkdir(dir.file("game").c_str(), 0755), 0);
  for (const std::string host : {"host.scr", "other/host.scr"}) {
    SCOPED_TRACE(host);
    dir.write(host, old_target);
    dir.write("game/t.scr", "");
    ASSERT_TRUE(
        mount_on(dir.file(host), dir.file("game/t.scr"), nullptr, MS_BIND));
    const run_result r = run_tarvo(dir.path(), {"-m", "game/t.scr", "s.scr"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(r.out.ends_with(std::string(texts::done.sjis) + "\n"));
    const std::string now = dir.read(host);
    EXPECT_EQ(now.size(), 2240u);
    EXPECT_EQ(first_name(now), "new");
    EXPECT_EQ(dir.read("game/t.scr"), now);
    ASSERT_EQ(umount2(dir.file("game/t.scr").c_str(), 0), 0);
    mounted.pop_back();
    EXPECT_EQ(dir.names(), (strings{"game", "host.scr", "other", "s.scr"}));
    EXPECT_EQ(dir.read("game/t.scr"), "");  // nothing went under the mount
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(dir.file("game")),
                      std::filesystem::directory_iterator()),
        1);
  }
}

// A lower layer's file with a second name must be written in place, and
// overlayfs copies it up under the name written alone: that is no change by
// someone else, and the line says the names parted, the other one keeping
// the old file. The lower layer is never written.
TEST_F(Mounts, AnOverlayLowerTargetWithASecondNameIsWrittenAndTheNamesPart) {
  for (const char* d : {"lower", "upper", "work", "merged"})
    ASSERT_EQ(mkdir(dir.file(d).c_str(), 0755), 0);
  dir.write("lower/t.scr", old_target);
  ASSERT_EQ(
      link(dir.file("lower/t.scr").c_str(), dir.file("lower/h.scr").c_str()),
      0);
  if (!mount_on("overlay", dir.file("merged"), "overlay", 0,
                "lowerdir=" + dir.file("lower") + ",upperdir=" +
                    dir.file("upper") + ",workdir=" + dir.file("work")))
    GTEST_SKIP() << "no overlayfs: " << errno;
  const run_result r = run_tarvo(dir.path(), {"-m", "merged/t.scr", "s.scr"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err,
            "tarvo: merged/t.scr: a file of an overlay's lower layer, so its "
            "other names keep the old file, now a file of its own\n");
  EXPECT_TRUE(r.out.ends_with(std::string(texts::done.sjis) + "\n"));
  const std::string now = dir.read("merged/t.scr");
  EXPECT_EQ(first_name(now), "new");
  EXPECT_TRUE(dir.read("merged/h.scr") == old_target);
  EXPECT_TRUE(dir.read("lower/t.scr") == old_target);
  // Written again, the copy is the file read and has one name.
  const run_result again =
      run_tarvo(dir.path(), {"-m", "merged/t.scr", "s.scr"});
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.err, "");
  EXPECT_EQ(first_name(dir.read("merged/t.scr")), "new");
  EXPECT_TRUE(dir.read("merged/h.scr") == old_target);
}

// Merges at once into a lower layer's file take turns as anywhere, whether
// the file is renamed over or, with a second name, copied up and written in
// place: none loses what another merged.
TEST_F(Mounts, MergesAtOnceIntoAnOverlayLowerTargetKeepEveryEntry) {
  constexpr int merges = 6;
  for (const bool linked : {false, true}) {
    SCOPED_TRACE(linked ? "a second name" : "one name");
    const std::string at = linked ? "o2" : "o1";
    for (const char* d : {"", "/lower", "/upper", "/work", "/merged"})
      ASSERT_EQ(mkdir(dir.file(at + d).c_str(), 0755), 0);
    dir.write(at + "/lower/t.scr", old_target);
    if (linked) {
      ASSERT_EQ(link(dir.file(at + "/lower/t.scr").c_str(),
                     dir.file(at + "/lower/h.scr").c_str()),
                0);
    }
    if (!mount_on("overlay", dir.file(at + "/merged"), "overlay", 0,
                  "lowerdir=" + dir.file(at + "/lower") +
                      ",upperdir=" + dir.file(at + "/upper") +
                      ",workdir=" + dir.file(at + "/work")))
      GTEST_SKIP() << "no overlayfs: " << errno;
    std::vector<started_run> runs;
    for (int k = 0; k < merges; ++k) {
      const std::string source = "u" + std::to_string(k) + ".scr";
      dir.write(source, score_file_bytes_of(
                            one_result("u" + std::to_string(k), 2000 + k)));
      runs.push_back(
          start_tarvo(dir.path(), {"-m", at + "/merged/t.scr", source}));
    }
    for (const started_run& run : runs) {
      const run_result r = wait_tarvo(run);
      EXPECT_EQ(r.status, 0) << r.err;
    }
    const score_book result = book_of(dir.read(at + "/merged/t.scr"));
    std::vector<std::string> names;
    for (const score_entry& e : result[0])
      names.emplace_back(field_text(e.name));
    for (int k = 0; k < merges; ++k)
      EXPECT_NE(std::find(names.begin(), names.end(), "u" + std::to_string(k)),
                names.end())
          << k;
    EXPECT_TRUE(dir.read(at + "/lower/t.scr") == old_target);
  }
}

}  // namespace
