/*
 * Runs the search against real files, links and directories in a scratch directory, and checks
 * both the kinds it reports and the matching rule it is given. The helper builds a search for a
 * text form, collects every match and sorts the names, since directory order is unspecified.
 * exists and matches are called directly and need no search started first.
 */
#include "platform/directory_search.h"
#include "expansion/utf8_pattern.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "run_tarvo.h"

namespace {

using strings = std::vector<std::string>;

strings found(const std::string& directory, const std::string& pattern,
              std::uint8_t attributes = regular_files_mask,
              text_form form = text_form::sjis) {
  platform::posix_directory_search search(name_rule_of(form));
  strings names;
  for (bool more = search.search_first(directory, pattern, attributes); more;
       more = search.search_next())
    names.emplace_back(search.found_name());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(DirectorySearch, EntriesOfEachKindLinksFollowed) {
  scratch_dir dir;
  // The literal is split after "\x05" because a hex escape takes every hex digit that follows, and
  // "abc" would become part of it.
  for (const char* name :
       {"b.scr", "A.scr", ".hidden.scr", "c.txt", "a\\b.scr", "x:y.scr",
        "\x05"
        "abc.scr"})
    dir.write(name, "x");
  ASSERT_EQ(mkdir(dir.file("d.scr").c_str(), 0755), 0);
  ASSERT_EQ(symlink("b.scr", dir.file("link.scr").c_str()), 0);
  ASSERT_EQ(symlink("nowhere", dir.file("dangling.scr").c_str()), 0);
  ASSERT_EQ(symlink("d.scr", dir.file("dirlink.scr").c_str()), 0);
  const std::string p = dir.path() + "/";

  // Every name the directory holds, as it holds it: the dot names are the
  // caller's to leave out.
  EXPECT_EQ(found(p, "*.scr"), (strings{"\x05"
                                        "abc.scr",
                                        ".hidden.scr", "A.scr", "a\\b.scr",
                                        "b.scr", "link.scr", "x:y.scr"}));
  // ".scr" follows exactly one byte here, so "link.scr" and "x:y.scr" are too long.
  EXPECT_EQ(found(p, "?.scr"), (strings{"A.scr", "b.scr"}));
  EXPECT_EQ(found(p, "[ab]*"), (strings{"a\\b.scr", "b.scr"}));
  // The same mask finds "d.scr" by its own type and "dirlink.scr" through stat; the regular files
  // all match "*" but fail on kind.
  EXPECT_EQ(found(p, "*", directories_mask),
            (strings{".", "..", "d.scr", "dirlink.scr"}));
  EXPECT_EQ(found(p, "*.none"), strings{});
  EXPECT_EQ(found(p + "missing/", "*"), strings{});

  platform::posix_directory_search search;
  EXPECT_TRUE(search.exists(p + "link.scr", regular_files_mask));
  EXPECT_FALSE(search.exists(p + "d.scr", regular_files_mask));
  EXPECT_TRUE(search.exists(p + "dirlink.scr", directories_mask));
  // stat fails on a link to nothing, so it exists as neither kind.
  EXPECT_FALSE(search.exists(p + "dangling.scr", regular_files_mask));
  EXPECT_FALSE(search.exists(p + "dangling.scr", directories_mask));
}

TEST(DirectorySearch, MatchesByteOrCharacterAsTheLocaleSays) {
  scratch_dir dir;
  dir.write("テ.scr", "x");
  const std::string p = dir.path() + "/";
  EXPECT_EQ(found(p, "?.scr"), strings{});
  EXPECT_EQ(found(p, "???.scr"), strings{"テ.scr"});
  EXPECT_EQ(found(p, "?.scr", regular_files_mask, text_form::utf8),
            strings{"テ.scr"});
  const platform::posix_directory_search bytes;
  const platform::posix_directory_search characters(
      name_rule_of(text_form::utf8));
  // By bytes the brackets hold three single-byte choices and match one byte, never the three-byte
  // name.
  EXPECT_FALSE(bytes.matches("[テ]", "テ"));
  EXPECT_TRUE(characters.matches("[テ]", "テ"));
  EXPECT_TRUE(bytes.matches("[[:digit:]]", "7"));  // fnmatch's own rules
  // With FNM_NOESCAPE the backslash is an ordinary byte, so the "*" after it is still a wildcard
  // and takes "bc".
  EXPECT_TRUE(bytes.matches("a\\*", "a\\bc"));
}

TEST(DirectorySearch, EmptyDirectoryIsTheCurrentOne) {
  scratch_dir dir;
  dir.write("here.scr", "x");
  char old[4096];
  ASSERT_NE(getcwd(old, sizeof old), nullptr);
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  const strings names = found("", "*.scr");
  // Changed back before the names are checked, so a mismatch cannot leave later tests in the
  // scratch directory.
  ASSERT_EQ(chdir(old), 0);
  EXPECT_EQ(names, strings{"here.scr"});
}

}  // namespace
