/*
 * Checks that command_text and the expansion undo each other: arguments are joined into one text,
 * split again and compared with the originals. Fixed hard cases and random lists go through
 * round_trip, which runs the whole expansion with a fake search. The last test asks next_token
 * directly whether a token counts as a pattern, which round_trip does not look at.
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

// The arguments the expansion makes of the text, which must be the same
// with the wildcards taken as typed, when no pattern is searched for.
std::vector<std::string> round_trip(const std::vector<std::string>& args) {
  // command_text starts at argv[1], so the program name only fills the first place. The pointers
  // borrow from `args`, which outlives them.
  std::vector<const char*> argv = {"tarvo"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  const int argc = static_cast<int>(argv.size());
  fake_search search;  // that finds nothing
  const arg_list list =
      expand_args(platform::command_text(argc, argv.data()), 0, search, "", 3);
  // The first entry is skipped, as it is no argument of the text.
  const std::vector<std::string> out(list.arg_vector + 1,
                                     list.arg_vector + list.arg_count);
  // Forgets the searches of the first expansion, so that the check below sees those of the literal
  // one alone.
  search.searched.clear();
  const arg_list literal = expand_args(
      platform::command_text(argc, argv.data(), true), 0, search, "", 3);
  EXPECT_EQ(std::vector<std::string>(literal.arg_vector + 1,
                                     literal.arg_vector + literal.arg_count),
            out);
  EXPECT_EQ(search.searched, std::vector<std::string>{});
  return out;
}

TEST(CommandText, HardCasesRoundTrip) {
  // The empty list gives an empty text, while an empty argument must survive as ''. In "\x95\\"
  // the backslash is the second byte of a Shift-JIS character.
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
  // The fixed seed gives the same lists on each run, so a reported trial number can be reproduced.
  std::mt19937 rng(20261220);
  for (int trial = 0; trial < 20000; ++trial) {
    // Zero to five arguments of zero to eight bytes, so empty lists and empty arguments come up
    // too.
    std::vector<std::string> args(rng() % 6);
    for (std::string& a : args) {
      const std::size_t length = rng() % 9;
      for (std::size_t i = 0; i < length; ++i)
        a += alphabet[rng() % alphabet.size()];
    }
    ASSERT_EQ(round_trip(args), args) << "trial " << trial;
  }
}

TEST(CommandText, AnArgumentWithAWildcardIsAPatternUnlessLiteral) {
  for (const bool literal : {false, true})
    for (const char* arg :
         {"a b*", "'?", "\\ *", "\n*", "a [b]", "\\ [", "*\\", "[ab].scr"}) {
      const char* argv[] = {"tarvo", arg};
      const std::string text = platform::command_text(2, argv, literal);
      std::size_t pos = 0;
      std::string token;
      bool is_pattern = false;
      ASSERT_TRUE(next_token(text, pos, token, is_pattern));
      // For "a b*" the text is a' b'* as a pattern, the quote closing before the asterisk, and a'
      // b*' when literal.
      EXPECT_EQ(is_pattern, !literal) << text;
      EXPECT_EQ(token, arg);
    }
}

}  // namespace
