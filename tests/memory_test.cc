// Memory stays small whatever the sizes of the target and the sources: a
// merge into or from a 4 GiB sparse file peaks well under 16 MiB.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "run_tarvo.h"

namespace {

constexpr off_t four_gib = off_t{4} << 30;
constexpr long limit_kib = 16 * 1024;

// A score file, damaged in its second record when `damaged`, followed by a
// hole up to 4 GiB.
void write_huge(const scratch_dir& dir, const std::string& name, bool damaged) {
  std::string bytes = score_file_bytes_of(sample_book(name));
  if (damaged) bytes[32 + 7] ^= 1;
  dir.write(name, bytes);
  ASSERT_EQ(truncate(dir.file(name).c_str(), four_gib), 0);
}

off_t size_of(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
  return st.st_size;
}

TEST(Memory, PeakUnder16MiBForA4GiBTargetOrSource) {
  if (sanitized) GTEST_SKIP() << "the sanitizers' memory is not the program's";
  const struct {
    const char* what;
    bool linked;  // the target has a second name: written in place
  } cases[] = {{"a damaged target, renamed over", false},
               {"a damaged target, written in place", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    scratch_dir dir;
    write_huge(dir, "t.scr", true);
    if (c.linked) {
      ASSERT_EQ(link(dir.file("t.scr").c_str(), dir.file("h.scr").c_str()), 0);
    }
    const run_result r = run_tarvo(dir.path(), {"-m", "t.scr"});
    EXPECT_EQ(r.status, 3) << r.err;  // written; the damage left out
    EXPECT_LT(r.max_rss_kib, limit_kib);
    std::printf("%s: peak %ld KiB\n", c.what, r.max_rss_kib);
    EXPECT_EQ(size_of(dir.file("t.scr.bak")), four_gib);
    EXPECT_EQ(size_of(dir.file("t.scr")), 2240);
    if (c.linked) {
      EXPECT_EQ(size_of(dir.file("h.scr")), 2240);
    }
  }
  scratch_dir dir;
  write_huge(dir, "s.scr", false);
  const run_result r = run_tarvo(dir.path(), {"-m", "t.scr", "s.scr"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_LT(r.max_rss_kib, limit_kib);
  std::printf("a source: peak %ld KiB\n", r.max_rss_kib);
  EXPECT_EQ(book_of(dir.read("t.scr")), sample_book("s.scr"));
}

}  // namespace
