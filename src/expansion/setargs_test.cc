/*
 * Runs expand_args against a fake search whose listings are keyed by directory and pattern joined,
 * and compares whole lists, entry 0 included. expand() serves the runs that must succeed and
 * failure_of() those that must fail. Several tests also compare `searched`, which gathers the
 * searches made in their order, to show which arguments led to a search and which did not.
 */
#include "expansion/setargs.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "fakes.h"

namespace {

using strings = std::vector<std::string>;

strings expand(std::string_view text, fake_search& search,
               std::string_view program = "/bin/tarvo") {
  // Mask 0 asks for regular files, and 3 is the lowest platform version that puts the program's
  // path in entry 0.
  const arg_list list = expand_args(text, 0, search, program, 3);
  EXPECT_EQ(list.failure, nullptr) << list.failure;
  strings args;
  // A failed list has a null vector, which the reads below would follow.
  if (list.failure != nullptr) return args;
  // The strings are copied out because the list frees its own when this function returns.
  for (int i = 0; i < list.arg_count; ++i)
    args.emplace_back(list.arg_vector[i]);
  EXPECT_EQ(list.arg_vector[list.arg_count], nullptr);
  return args;
}

// Why the expansion failed (its caller prints it after "setargv: " and
// ends the run with status 1); a list that failed is empty.
const char* failure_of(std::string_view text, fake_search& search) {
  const arg_list list = expand_args(text, 0, search, "/bin/tarvo", 3);
  EXPECT_EQ(list.arg_count, 0);
  EXPECT_EQ(list.arg_vector, nullptr);
  // The message is a string literal, so the pointer stays valid after the list is destroyed.
  return list.failure;
}

TEST(ExpandArgs, PlainArgumentsAndEntryZero) {
  fake_search search;
  EXPECT_EQ(expand("", search), strings{"/bin/tarvo"});
  EXPECT_EQ(expand(" a  'b c' ", search), (strings{"/bin/tarvo", "a", "b c"}));
  EXPECT_TRUE(search.searched.empty());
}

// Each pattern sorts just the entries it added: "ba" and "bz" stay after "y", though a sort of the
// whole list would put them before "data/1.dat". Within one pattern the order is by byte: digits,
// capitals, small letters, then 0x83, with "A.DA" before the longer "A.DAT".
TEST(ExpandArgs, PatternsBecomeTheirSortedNamesInPlace) {
  fake_search search;
  search.listings["data/*.dat"] = {"B.DAT", "a.dat",        "A.DAT",
                                   "1.dat", "\x83\x41.dat", "A.DA"};
  search.listings["b*"] = {"bz", "ba"};
  EXPECT_EQ(expand("x data/*.dat y b* '*.none' *.none z", search),
            (strings{"/bin/tarvo", "x", "data/1.dat", "data/A.DA", "data/A.DAT",
                     "data/B.DAT", "data/a.dat", "data/\x83\x41.dat", "y", "ba",
                     "bz", "*.none", "*.none", "z"}));
  // The quoted one was never searched for.
  EXPECT_EQ(search.searched, (strings{"data/*.dat", "b*", "*.none"}));
}

// Only "/" separates, and a name is entered as the directory gives it.
TEST(ExpandArgs, ColonsBackslashesAndEveryFirstByteBelongToNames) {
  fake_search search;
  search.listings["c:\\x\\*.dat"] = {"c:\\x\\b.dat"};
  // The literals are split because a, b and c are hex digits, which the escape before them would
  // otherwise take in.
  search.listings["*abc"] = {
      "\xe5"
      "abc",
      "\x05"
      "abc"};
  search.listings["a\\b:c/*"] = {"x"};
  EXPECT_EQ(expand("c:\\x\\*.dat *abc a\\b:c/*", search),
            (strings{"/bin/tarvo", "c:\\x\\b.dat",
                     "\x05"
                     "abc",
                     "\xe5"
                     "abc",
                     "a\\b:c/x"}));
}

TEST(ExpandArgs, BracketsAsTheMatcherReadsThem) {
  // In "d[/e]" the "/" splits first, leaving "d[" and "e]", neither a complete bracket expression,
  // so the argument stands for itself without a search. The quoted "[a]" is no pattern at all.
  fake_search search;
  search.listings["[ab].scr"] = {"b.scr", "a.scr"};
  search.listings["d/[]a]"] = {"]"};
  search.listings["[!]a]"] = {"b"};
  search.listings["x[[]"] = {"x["};
  // "[" alone, "[]" and "[!]" have no closing "]": no search at all.
  EXPECT_EQ(expand("[ab].scr d/[]a] [!]a] x[[] [ab [] [!] d[/e] '[a]'", search),
            (strings{"/bin/tarvo", "a.scr", "b.scr", "d/]", "b", "x[", "[ab",
                     "[]", "[!]", "d[/e]", "[a]"}));
  EXPECT_EQ(search.searched, (strings{"[ab].scr", "d/[]a]", "[!]a]", "x[[]"}));
}

TEST(ExpandArgs, DirectoryWildcards) {
  fake_search search;
  // Dot names come from a search; "." and ".." never count.
  search.listings["b/*"] = {"s", ".", "..", ".old", "s-t", "n"};
  search.listings["b/.*"] = {".", "..", ".old"};
  search.listings["b/s/*.scr"] = {"z.scr", ".x.scr", "a.scr"};
  search.listings["b/s-t/*.scr"] = {"a.scr"};
  search.listings["b/.old/*.scr"] = {"o.scr"};
  search.files = {"b/s/t.scr", "b/.old/t.scr", "b/n/t.scr"};
  // Sorted by the whole path: "s-t/" before "s/", as "-" is before "/".
  EXPECT_EQ(expand("b/*/*.scr", search),
            (strings{"/bin/tarvo", "b/s-t/a.scr", "b/s/a.scr", "b/s/z.scr"}));
  EXPECT_EQ(expand("b/.*/*.scr b/*/t.scr b/.*/t.scr", search),
            (strings{"/bin/tarvo", "b/.old/o.scr", "b/n/t.scr", "b/s/t.scr",
                     "b/.old/t.scr"}));
  // The mark shows that a directory component searches with the directories mask, not with the
  // caller's attributes.
  EXPECT_EQ(search.searched[0], "b/* (dirs)");
  // A literal component after a wildcard is taken as typed, separators too.
  search.searched.clear();
  search.files = {"b/s//x/t.scr"};
  search.listings["b/s*"] = {"s"};
  EXPECT_EQ(expand("b/s*//x/t.scr b/*/none/*", search),
            (strings{"/bin/tarvo", "b/s//x/t.scr", "b/*/none/*"}));
  // The first pattern searches once, as its last component is literal. The second appends "none/"
  // to each directory unchecked and lets the final searches find nothing. They run in listing
  // order, s, s-t, n, because sorting comes only after all names are collected.
  EXPECT_EQ(search.searched, (strings{"b/s* (dirs)", "b/* (dirs)", "b/s/none/*",
                                      "b/s-t/none/*", "b/n/none/*"}));
}

TEST(ExpandArgs, ProgramPathUpTo125Bytes) {
  fake_search search;
  const std::string p125(125, 'p');
  // 125 bytes is the longest path kept; one byte more gives the empty string, as does a platform
  // version below 3.
  EXPECT_EQ(expand("", search, p125), strings{p125});
  EXPECT_EQ(expand("", search, p125 + "p"), strings{""});
  const arg_list old = expand_args("a", 0, search, "/bin/tarvo", 2);
  EXPECT_STREQ(old.arg_vector[0], "");
}

// Entry 0 counts too: 1022 arguments and the program's path make 1023 entries, the most the table
// takes, and one more argument would be the 1024th.
TEST(ExpandArgs, AtMost1022Arguments) {
  std::string text;
  for (int i = 0; i < 1022; ++i) text += "a ";
  fake_search search;
  EXPECT_EQ(expand(text, search).size(), 1023u);
  EXPECT_STREQ(failure_of(text + "b", search), "too many args\r\n");
  // Expanded names count the same way.
  search.listings["*"] = strings(2, "n");
  // Dropping one "a " leaves 1021 arguments, 1022 entries in all. The first name from "*" fills
  // the table and the second stops the expansion.
  text.resize(text.size() - 2);
  EXPECT_EQ(expand(text, search).size(), 1022u);
  EXPECT_STREQ(failure_of(text + "*", search), "too many args\r\n");
  // So do the names under a directory wildcard.
  search.listings["*"] = {"d", "e"};
  // Two directories of 511 names each give 1022 paths, which with entry 0 is exactly 1023. Equal
  // names are kept and counted separately.
  search.listings["d/*"] = strings(511, "n");
  search.listings["e/*"] = strings(511, "n");
  EXPECT_EQ(expand("*/*", search).size(), 1023u);
  search.listings["e/*"].push_back("n");
  EXPECT_STREQ(failure_of("*/*", search), "too many args\r\n");
}

TEST(CompareNames, ByUnsignedBytes) {
  EXPECT_LT(compare_names("1", "A"), 0);
  EXPECT_LT(compare_names("Z", "a"), 0);
  // Compared as signed char, 0x81 would be negative and sort before "z".
  EXPECT_LT(compare_names("z", "\x81"), 0);
  EXPECT_LT(compare_names("ab", "abc"), 0);
  EXPECT_EQ(compare_names("ab", "ab"), 0);
  EXPECT_GT(compare_names("\xe5", "\x05"), 0);
}

}  // namespace
