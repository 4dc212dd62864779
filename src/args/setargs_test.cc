/*
 * Checks the splitting of a command line and the expansion of its wildcards against a fake
 * directory search. Each test fills matches with the names a pattern should find, expand runs
 * expand_args and copies the result into strings, and asked then shows which patterns were
 * searched for. The names are listed unsorted on purpose, since the sorting is part of what is
 * tested.
 */
#include "args/setargs.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Answers each pattern with the names listed for it, in the order given.
class fake_search final : public directory_search {
 public:
  std::map<std::string, std::vector<std::string>> matches;
  std::vector<std::pair<std::string, std::size_t>> asked;

  bool search_first(std::string_view pattern, std::size_t directory_length,
                    std::uint8_t) override {
    asked.emplace_back(std::string(pattern), directory_length);
    // The [] adds an empty list for an unknown pattern, which then has no match. Later insertions
    // do not move a map's elements, so the pointer stays good.
    current_ = &matches[std::string(pattern)];
    next_ = 0;
    return search_next();
  }
  bool search_next() override {
    if (current_ == nullptr || next_ == current_->size()) return false;
    name_ = (*current_)[next_++];
    return true;
  }
  std::string_view found_name() const override { return name_; }

 private:
  const std::vector<std::string>* current_ = nullptr;
  std::size_t next_ = 0;
  std::string name_;
};

std::vector<std::string> expand(std::string_view text, fake_search& search,
                                std::string_view program = "/bin/tarvo") {
  const arg_list list = expand_args(text, 0, search, program, 3);
  std::vector<std::string> args;
  for (int i = 0; i < list.arg_count; ++i)
    args.emplace_back(list.arg_vector[i]);
  // The vector must end in a null pointer after its last argument, as argv does.
  EXPECT_EQ(list.arg_vector[list.arg_count], nullptr);
  return args;
}

using strings = std::vector<std::string>;

TEST(ExpandArgs, PlainArgumentsAndEntryZero) {
  fake_search search;
  EXPECT_EQ(expand("", search), strings{"/bin/tarvo"});
  EXPECT_EQ(expand(" a  'b c' ", search), (strings{"/bin/tarvo", "a", "b c"}));
  EXPECT_TRUE(search.asked.empty());
}

TEST(ExpandArgs, PatternsBecomeTheirSortedNamesInPlace) {
  fake_search search;
  search.matches["data/*.dat"] = {"B.DAT", "a.dat",        "A.DAT",
                                  "1.dat", "\x83\x41.dat", "A.DA"};
  search.matches["b*"] = {"bz", "ba"};
  // Names are sorted within their own pattern, so those of b* stay behind y. A pattern without a
  // match is kept as typed.
  EXPECT_EQ(expand("x data/*.dat y b* '*.none' *.none z", search),
            (strings{"/bin/tarvo", "x", "data/1.dat", "data/A.DA", "data/A.DAT",
                     "data/B.DAT", "data/a.dat", "data/\x83\x41.dat", "y", "ba",
                     "bz", "*.none", "*.none", "z"}));
  // The quoted one was never searched for.
  ASSERT_EQ(search.asked.size(), 3u);
  EXPECT_EQ(search.asked[0],
            std::make_pair(std::string("data/*.dat"), std::size_t{5}));
}

TEST(ExpandArgs, DirectoryPartAsTypedAndFatLeadByte) {
  fake_search search;
  // In a FAT directory a first byte of 0x05 stands for 0xE5. It is turned back before the sort: as
  // 0x05 it would come ahead of 0xE4.
  search.matches["c:\\x\\*.dat"] = {"\x05Z.DAT", "\xe4.DAT"};
  EXPECT_EQ(expand("c:\\x\\*.dat", search),
            (strings{"/bin/tarvo", "c:\\x\\\xe4.DAT", "c:\\x\\\xe5Z.DAT"}));
}

TEST(ExpandArgs, ProgramPathUpTo125Bytes) {
  fake_search search;
  const std::string p125(125, 'p');
  EXPECT_EQ(expand("", search, p125), strings{p125});
  // One byte over the limit empties entry 0 altogether; the path is not cut short.
  EXPECT_EQ(expand("", search, p125 + "p"), strings{""});
  const arg_list old = expand_args("a", 0, search, "/bin/tarvo", 2);
  EXPECT_STREQ(old.arg_vector[0], "");
}

TEST(ExpandArgs, AtMost1022Arguments) {
  std::string text;
  for (int i = 0; i < 1022; ++i) text += "a ";
  fake_search search;
  // The 1022 arguments and the program's path make 1023.
  EXPECT_EQ(expand(text, search).size(), 1023u);
  EXPECT_EXIT(expand(text + "b", search), ::testing::ExitedWithCode(1),
              "^setargv: too many args\r\n$");
  // Expanded names count the same way.
  search.matches["*"] = strings(2, "n");
  // Dropping the last "a " leaves 1021 arguments, so the two names found for "*" would make 1023,
  // one too many.
  text.resize(text.size() - 2);
  EXPECT_EQ(expand(text, search).size(), 1022u);
  EXPECT_EXIT(expand(text + "*", search), ::testing::ExitedWithCode(1),
              "^setargv: too many args\r\n$");
}

TEST(CompareNames, ByUnsignedBytes) {
  EXPECT_LT(compare_names("1", "A"), 0);
  EXPECT_LT(compare_names("Z", "a"), 0);
  // Compared as signed chars, 0x81 would be -127 and come before "z".
  EXPECT_LT(compare_names("z", "\x81"), 0);
  EXPECT_LT(compare_names("ab", "abc"), 0);
  EXPECT_EQ(compare_names("ab", "ab"), 0);
  EXPECT_GT(compare_names("\xe5", "\x05"), 0);
}

}  // namespace
