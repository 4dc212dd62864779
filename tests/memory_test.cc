// Memory stays small whatever the sizes of the target and the sources: a
// merge into or from a 4 GiB sparse file peaks well under 16 MiB, and so
// does an import of the worst document there may be.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <string_view>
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

// A 1 MiB document of empty entries holds a million faults: the first 100
// are told, then how many more there are, and the memory stays small.
TEST(Memory, PeakUnder16MiBForADocumentOfAMillionFaults) {
  if (sanitized) GTEST_SKIP() << "the sanitizers' memory is not the program's";
  scratch_dir dir;
  const std::string head = R"({"files": [{"games": [{"game": 1, "ranking": [)";
  const std::string tail = "{}]}]}]}";
  std::string doc = head;
  while (doc.size() + 3 + tail.size() <= 1024 * 1024) doc += "{},";
  doc += tail;
  dir.write("d.json", doc);
  dir.write("t.scr", score_file_bytes_of(sample_book("t")));
  const run_result r = run_tarvo(dir.path(), {"--import", "d.json", "t.scr"});
  EXPECT_EQ(r.status, 1);
  EXPECT_LT(r.max_rss_kib, limit_kib);
  std::printf("a document of a million faults: peak %ld KiB\n", r.max_rss_kib);
  const std::size_t entries = (doc.size() - head.size() - tail.size()) / 3 + 1;
  std::vector<std::string> lines;
  for (std::size_t from = 0; from < r.err.size();) {
    const std::size_t end = r.err.find('\n', from);
    lines.push_back(r.err.substr(from, end - from));
    from = end + 1;
  }
  ASSERT_EQ(lines.size(), 101u);
  EXPECT_EQ(lines.front(),
            "tarvo: d.json:1:47: files[0].games[0].ranking[0] (game 1, rank "
            "1): has no \"name\"");
  // Four faults each (no name, score, seconds or date), and one for more
  // than ten results.
  EXPECT_EQ(lines.back(), "tarvo: d.json: and " +
                              std::to_string(4 * entries + 1 - 100) + " more");
  EXPECT_EQ(dir.read("t.scr"), score_file_bytes_of(sample_book("t")));
}

// The keys of an object are kept while it is open, to tell one given twice:
// 1 MiB of the shortest distinct keys is the most there can be, and keys
// written with an escape, which are kept as copies, cost the most.
TEST(Memory, PeakUnder16MiBForAnObjectOfAllTheKeysAMebibyteHolds) {
  if (sanitized) GTEST_SKIP() << "the sanitizers' memory is not the program's";
  scratch_dir dir;
  const std::string digits =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  for (const std::string_view escape : {"", "\\/"}) {
    std::string doc = R"({"files": [{"games": []}], "x": {)";
    for (std::size_t k = 0;; ++k) {
      std::string key;
      for (std::size_t n = k; key.empty() || n > 0; n /= digits.size())
        key += digits[n % digits.size()];
      const std::string member = "\"" + std::string(escape) + key + "\":0,";
      if (doc.size() + member.size() + 2 > 1024 * 1024) break;
      doc += member;
    }
    doc.back() = '}';
    doc += "}";
    dir.write("d.json", doc);
    dir.write("t.scr", score_file_bytes_of(sample_book("t")));
    const run_result r = run_tarvo(dir.path(), {"--import", "d.json", "t.scr"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_LT(r.max_rss_kib, limit_kib);
    std::printf("an object of %zu kilobytes of keys%s: peak %ld KiB\n",
                doc.size() / 1024, escape.empty() ? "" : " with escapes",
                r.max_rss_kib);
  }
}

}  // namespace
