/*
 * Checks that the command text rebuilt from an argument list splits back into the same list. Each
 * round trip goes through command_text and then the program's own expand_args, with a search that
 * finds nothing, so a pattern comes back as its own text. Chosen hard cases come first, then
 * random lists, and last a check that wildcards still count as such.
 */
#include "platform/command_text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "expansion/command_splitter.h"
#include "expansion/setargs.h"
#include "fakes.h"

namespace {

std::vector<std::string> round_trip(const std::vector<std::string>& args) {
  std::vector<const char*> argv = {"tarvo"};
  // argv only points into the strings of args, which must stay in place until the text is built.
  for (const std::string& a : args) argv.push_back(a.c_str());
  const std::string text =
      platform::command_text(static_cast<int>(argv.size()), argv.data());
  fake_search search;  // that finds nothing
  const arg_list list = expand_args(text, 0, search, "", 3);
  // The first entry is the program's name, which the caller did not pass in.
  return {list.arg_vector + 1, list.arg_vector + list.arg_count};
}

TEST(CommandText, HardCasesRoundTrip) {
  const std::vector<std::vector<std::string>> cases = {
      {},
      {""},
      {"", "", ""},
      {" ", "\t", "\n", " a ", "\n\n"},
      {"'", "\"", "''", "\"'\"", "it's"},
      {"\\", "\\\\", "a\\", "\\'", "\\\"", "\\ ", " \\", "\\ \\", "x\\'y z"},
      {"*", "?", "a b*", "* *", "\\*", "'*'", "a [b]", "[ ]", "\\["},
      {"\x95\\", "\x95\\'", "\x95\\ x", "\xe3\x81\x82 \xe3\x81\x84"},
      {"\r", "a\rb", std::string(5000, 'l')},
  };
  for (const auto& args : cases) EXPECT_EQ(round_trip(args), args);
}

TEST(CommandText, RandomArgumentListsRoundTrip) {
  const std::string alphabet = " \t\n'\"\\*?[]ab\x95\x5c\x81\xe5\r:/";
  // The fixed seed gives the same lists on every run, so the trial number in a failure message is
  // enough to find the case again. Lists of no arguments and arguments of no bytes come up as
  // well.
  std::mt19937 rng(20261220);
  for (int trial = 0; trial < 20000; ++trial) {
    std::vector<std::string> args(rng() % 6);
    for (std::string& a : args) {
      const std::size_t length = rng() % 9;
      for (std::size_t i = 0; i < length; ++i)
        a += alphabet[rng() % alphabet.size()];
    }
    ASSERT_EQ(round_trip(args), args) << "trial " << trial;
  }
}

TEST(CommandText, AnArgumentWithAWildcardIsAPattern) {
  // Each argument mixes a wildcard with a byte that needs quoting or escaping. For "a b*" the text
  // is a' b'*, where the quotes close before the asterisk.
  for (const char* arg : {"a b*", "'?", "\\ *", "\n*", "a [b]", "\\ ["}) {
    const char* argv[] = {"tarvo", arg};
    const std::string text = platform::command_text(2, argv);
    std::size_t pos = 0;
    std::string token;
    bool is_pattern = false;
    ASSERT_TRUE(next_token(text, pos, token, is_pattern));
    EXPECT_TRUE(is_pattern) << text;
    EXPECT_EQ(token, arg);
  }
}

}  // namespace
