/*
 * Checks the three path helpers on fixed inputs. Split results are flattened to "text|separators"
 * strings, so one expectation compares a whole path. The wildcard table runs against the fake
 * search's matcher, since has_wildcard takes its reading of brackets from the search it is given.
 */
#include "expansion/path_pattern.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes.h"

namespace {

std::vector<std::string> split(std::string_view path) {
  std::vector<std::string> out;
  for (const path_component& c : path_components(path))
    out.push_back(std::string(c.text) + "|" + std::string(c.separators));
  return out;
}

TEST(PathComponents, OnlySlashesSeparate) {
  using strings = std::vector<std::string>;
  EXPECT_EQ(split(""), strings{"|"});
  EXPECT_EQ(split("*.scr"), strings{"*.scr|"});
  EXPECT_EQ(split("c:\\x\\*.scr"), strings{"c:\\x\\*.scr|"});
  // The leading "/" gives an empty first component, and the run "//" stays whole, so joining the
  // parts gives back the typed path.
  EXPECT_EQ(split("/a//b*/c"), (strings{"|/", "a|//", "b*|/", "c|"}));
  EXPECT_EQ(split("a/"), (strings{"a|/", "|"}));
  // "/" is never part of a Shift-JIS character: 0x95 0x5C is one, not a
  // separator, and neither is it in UTF-8.
  EXPECT_EQ(split("\x95\\/\xe3\x83\x86"),
            (strings{"\x95\\|/", "\xe3\x83\x86|"}));
}

TEST(HasWildcard, Table) {
  const fake_search matcher;
  const std::pair<const char*, bool> cases[] = {
      {"a.scr", false}, {"*", true},    {"a?", true},    {"[ab]", true},
      {"[", false},     {"[ab", false}, {"[]", false},   {"[!]", false},
      {"[^]", false},   {"[]a]", true}, {"[!]a]", true}, {"]", false},
      {"a[]]", true},   {"x[[]", true}, {"[テ]", true},  {"\\[a]", true},
      {"a\\b:c", false}};
  for (const auto& [component, wildcard] : cases)
    EXPECT_EQ(has_wildcard(component, matcher), wildcard) << component;
}

TEST(MayTakeName, DotNames) {
  EXPECT_TRUE(may_take_name("a", "*", true));
  EXPECT_FALSE(may_take_name(".a", "*", true));
  EXPECT_FALSE(may_take_name(".a", ".*", true));
  EXPECT_FALSE(may_take_name(".a", "*", false));
  // "[.]*" could match a leading dot, but the rule looks at the pattern's own first byte, which
  // here is "[".
  EXPECT_FALSE(may_take_name(".a", "[.]*", false));
  EXPECT_TRUE(may_take_name(".a", ".*", false));
  EXPECT_FALSE(may_take_name(".", ".*", false));
  EXPECT_FALSE(may_take_name("..", ".*", false));
}

}  // namespace
