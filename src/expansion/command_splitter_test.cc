#include "expansion/command_splitter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Tokens of a text, a pattern marked with a leading "!".
std::vector<std::string> split(std::string_view raw) {
  const std::string_view text = trimmed_command_text(raw);
  std::vector<std::string> tokens;
  std::size_t pos = 0;
  std::string token;
  bool is_pattern = false;
  while (next_token(text, pos, token, is_pattern))
    tokens.push_back(is_pattern ? "!" + token : token);
  return tokens;
}

struct split_case {
  std::string_view text;
  std::vector<std::string> tokens;
};

TEST(Splitter, Table) {
  const split_case cases[] = {
      {"", {}},
      {" \t  ", {}},
      {"a b", {"a", "b"}},
      {" \ta \t\t b\t ", {"a", "b"}},
      {"a\nb", {"a", "b"}},
      {"'a b' c", {"a b", "c"}},
      {"\"a b\" c", {"a b", "c"}},
      {"x'a b'y", {"xa by"}},
      {"it's here", {"its here"}},
      {"''", {""}},
      {"'' ''", {"", ""}},
      {"abc '", {"abc", ""}},
      {"\\'a\\'", {"'a'"}},
      {"'\\'a' b", {"'a", "b"}},
      {"\"x\\\"y\"", {"x\"y"}},
      {"'\"' \"'\"", {"\"", "'"}},
      {"a\\b", {"a\\b"}},
      {"\\\\'x'", {"\\'x"}},
      {"a\\", {"a\\"}},
      {"\\*.dat", {"!\\*.dat"}},
      {"'*.dat'", {"*.dat"}},
      {"'a b'*", {"!a b*"}},
      {"a?c", {"!a?c"}},
      {"[ab] '[a]' [ '['x", {"![ab]", "[a]", "![", "[x"}},
      {"'a\tb\nc'", {"a\tb\nc"}},
      // An open quote runs to the end; blanks after it are trimmed first,
      // but a final LF stays.
      {"'abc   ", {"abc"}},
      {"'abc \n", {"abc \n"}},
      {"\n a \n", {"a"}},
      // The splitter knows no Shift-JIS: 0x5C as a second byte before a
      // quote escapes it.
      {"\x95\\'x", {"\x95'x"}},
      {"\x95\\ x", {"\x95\\", "x"}},
  };
  for (const split_case& c : cases)
    EXPECT_EQ(split(c.text), c.tokens) << "text: " << c.text;
}

TEST(Splitter, TextEndsAtNul) {
  EXPECT_EQ(split(std::string_view("a b\0c", 5)),
            (std::vector<std::string>{"a", "b"}));
}

TEST(Splitter, LongTextsAreNotCut) {
  const std::string long_name(400, 'x');
  EXPECT_EQ(split(long_name + " " + long_name + "y"),
            (std::vector<std::string>{long_name, long_name + "y"}));
}

}  // namespace
