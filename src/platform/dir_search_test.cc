/*
 * Each test fills a scratch directory, runs patterns through one whole search and compares the
 * sorted names. The helper cuts the pattern into a directory length and a name part with
 * directory_part_length, then steps search_next until it returns false. Reported names lack the
 * directory part, so the expected lists hold only what follows it.
 */
#include "platform/dir_search.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "args/directory_part.h"
#include "run_tarvo.h"

namespace {

std::vector<std::string> found(const std::string& pattern) {
  platform::posix_directory_search search;
  std::vector<std::string> names;
  bool more =
      search.search_first(pattern, directory_part_length(pattern.c_str()), 0);
  for (; more; more = search.search_next())
    names.emplace_back(search.found_name());
  // Directory order is unspecified, so the lists are compared sorted.
  std::sort(names.begin(), names.end());
  return names;
}

using strings = std::vector<std::string>;

TEST(DirectorySearch, RegularFilesOnlyLinksFollowed) {
  scratch_dir dir;
  for (const char* name :
       {"b.scr", "A.scr", ".hidden.scr", "c.txt", "a\\b.scr", "x:y.scr"})
    dir.write(name, "x");
  ASSERT_EQ(mkdir(dir.file("d.scr").c_str(), 0755), 0);
  ASSERT_EQ(symlink("b.scr", dir.file("link.scr").c_str()), 0);
  ASSERT_EQ(symlink("nowhere", dir.file("dangling.scr").c_str()), 0);
  ASSERT_EQ(symlink("d.scr", dir.file("dirlink.scr").c_str()), 0);
  const std::string p = dir.path() + "/";

  EXPECT_EQ(found(p + "*.scr"),
            (strings{"A.scr", "a\\b.scr", "b.scr", "link.scr", "x:y.scr"}));
  EXPECT_EQ(found(p + "?.scr"), (strings{"A.scr", "b.scr"}));
  // A directory part that ends in "\" or ":" names the files it begins.
  EXPECT_EQ(found(p + "a\\*"), strings{"b.scr"});
  EXPECT_EQ(found(p + "x:*"), strings{"x:y.scr"});  // "/" comes first
  EXPECT_EQ(found(p + "*.none"), strings{});
  EXPECT_EQ(found(p + "*/b.scr"), strings{});
  EXPECT_EQ(found(p + "missing/*"), strings{});
}

TEST(DirectorySearch, EmptyDirectoryPartIsTheCurrentDirectory) {
  scratch_dir dir;
  dir.write("here.scr", "x");
  dir.write("x:y.scr", "x");
  char old[4096];
  ASSERT_NE(getcwd(old, sizeof old), nullptr);
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  const strings names = found("*.scr");
  // Both searches run before the change back, since an empty directory part is resolved against
  // the current directory at search time.
  const strings after_colon = found("x:*");
  ASSERT_EQ(chdir(old), 0);
  EXPECT_EQ(names, (strings{"here.scr", "x:y.scr"}));
  // The part "x:" is taken off the file "x:y.scr", leaving "y.scr".
  EXPECT_EQ(after_colon, strings{"y.scr"});
}

}  // namespace
