/*
 * Checks the matcher first against a table of hand-picked cases, many with multibyte characters,
 * then against the C library's fnmatch on random short ASCII patterns and names.
 */
#include "expansion/utf8_pattern.h"

#include <fnmatch.h>
#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

struct match_case {
  std::string_view pattern;
  std::string_view name;
  bool matches;
};

// In the range rows テ is U+30C6, which lies before ン (U+30F3) but after タ (U+30BF), so only the
// first range takes it.
TEST(Utf8Pattern, Table) {
  const match_case cases[] = {
      {"?.scr", "テ.scr", true},
      {"??.scr", "テ.scr", false},
      {"*.scr", "テスト.scr", true},
      {"テ*", "テスト.scr", true},
      {"*ス*", "テスト.scr", true},
      {"*ス", "テスト.scr", false},
      {"[テス]?", "スト", true},
      {"[!テ]*", "テスト", false},
      {"[^テ]*", "スト", true},
      {"[ア-ン].scr", "テ.scr", true},
      {"[ア-タ].scr", "テ.scr", false},
      {"[]a]", "]", true},
      {"[!]a]", "b", true},
      {"[a", "[a", true},
      {"a\\*", "a\\bc", true},
      {"a\\?", "a?", false},
      {"", "", true},
      {"*", "", true},
      {"?", "", false},
      {"a*b*c", "aXbYbZc", true},
      {"a*b*c", "aXbYbZ", false},
      // A byte that is no part of UTF-8 is one character of its own.
      {"?.scr", "\xe3\x83.scr", false},
      {"??.scr", "\xe3\x83.scr", true},
      {"\xff*", "\xff\xfe", true},
  };
  for (const match_case& c : cases)
    EXPECT_EQ(utf8_pattern_matches(c.pattern, c.name), c.matches)
        << c.pattern << " " << c.name;
}

// On ASCII the matcher agrees with fnmatch(3), which it stands in for.
TEST(Utf8Pattern, AgreesWithFnmatchOnAscii) {
  // Mostly special characters, so that even short patterns often hold stars, brackets, ranges and
  // negations.
  const std::string alphabet = "ab*?[]!-^\\";
  // The fixed seed gives the same trials on each run, so a mismatch can be repeated.
  std::mt19937 rng(932);
  for (int trial = 0; trial < 200000; ++trial) {
    std::string pattern;
    std::string name;
    for (std::size_t i = rng() % 7; i > 0; --i)
      pattern += alphabet[rng() % alphabet.size()];
    for (std::size_t i = rng() % 6; i > 0; --i) name += "ab]-!"[rng() % 5];
    // FNM_NOESCAPE makes the backslash an ordinary character, as it is in this matcher.
    const bool want = fnmatch(pattern.c_str(), name.c_str(), FNM_NOESCAPE) == 0;
    ASSERT_EQ(utf8_pattern_matches(pattern, name), want)
        << "[" << pattern << "] [" << name << "]";
  }
}

}  // namespace
