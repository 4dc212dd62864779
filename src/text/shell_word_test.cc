#include "text/shell_word.h"

#include <gtest/gtest.h>

#include <random>

#include "text/shown_path.h"

namespace {

constexpr text_form both_forms[] = {text_form::sjis, text_form::utf8};

TEST(ShellWord, QuotesOnlyWhatTheShellWouldRead) {
  for (const text_form form : both_forms) {
    EXPECT_EQ(shell_word("/tmp/tarvo-edit-aB3x_9.json", form),
              "/tmp/tarvo-edit-aB3x_9.json");
    EXPECT_EQ(shell_word("my scores.scr", form), "'my scores.scr'");
    EXPECT_EQ(shell_word("it's $HOME", form), "'it'\\''s $HOME'");
    EXPECT_EQ(shell_word("", form), "''");
    EXPECT_EQ(shell_word("*.scr", form), "'*.scr'");
    EXPECT_EQ(shell_word("a=b", form), "a=b");
    EXPECT_EQ(shell_word("=b", form), "'=b'") << "zsh's =command";
  }
}

TEST(ShellWord, APathIsNeverTakenForAnOption) {
  for (const text_form form : both_forms) {
    EXPECT_EQ(shell_path("-d.scr", form), "./-d.scr");
    EXPECT_EQ(shell_path("-", form), "./-");
    EXPECT_EQ(shell_path("-my scores", form), "'./-my scores'");
    EXPECT_EQ(shell_path("a-b.scr", form), "a-b.scr");
    EXPECT_EQ(shell_path("/tmp/-x", form), "/tmp/-x");
    EXPECT_EQ(shell_path("-\x01", form), "\"$(printf './-\\001')\"");
  }
}

struct word_case {
  std::string_view text;
  text_form form;
  std::optional<std::string> word;
};

// What a terminal must not receive is an escape of printf's; in Shift-JIS
// that is a control byte, in UTF-8 one as well as a C1 control and a byte of
// no character.
TEST(ShellWord, BytesATerminalMustNotReceiveAreEscaped) {
  const std::string_view sjis_name = "\x83\x65\x5c.scr";  // "テ\.scr"
  const word_case cases[] = {
      {"a\001b.scr", text_form::sjis, "\"$(printf 'a\\001b.scr')\""},
      {"a\001b.scr", text_form::utf8, "\"$(printf 'a\\001b.scr')\""},
      {"\x7f", text_form::sjis, "\"$(printf '\\177')\""},
      {"caf\xe9.scr", text_form::sjis, "'caf\xe9.scr'"},
      {"caf\xe9.scr", text_form::utf8, "\"$(printf 'caf\\351.scr')\""},
      {"\xc2\x85", text_form::utf8, "\"$(printf '\\302\\205')\""},
      {"\xc2\x85", text_form::sjis, "'\xc2\x85'"},
      {sjis_name, text_form::sjis, "'\x83\x65\x5c.scr'"},
      {sjis_name, text_form::utf8, "\"$(printf '\\203e\\134.scr')\""},
      // Characters that show stay themselves; printf's, the quotes' and
      // the history's own bytes are escaped.
      {"テ\t", text_form::utf8, "\"$(printf 'テ\\011')\""},
      {"it's 100% \"x\"!\\\x1b", text_form::utf8,
       "\"$(printf 'it\\047s 100\\045 \\042x\\042\\041\\134\\033')\""},
      {"-\x01", text_form::utf8, "\"$(printf '\\055\\001')\""},
      {"a\nb", text_form::sjis, "\"$(printf 'a\\012b')\""},
      // A command substitution drops the LFs at the end: no word.
      {"a\n", text_form::sjis, std::nullopt},
      {"\xff\n\n", text_form::utf8, std::nullopt},
  };
  for (const word_case& c : cases)
    EXPECT_EQ(shell_word(c.text, c.form), c.word) << c.text;
}

// Every word shows on a terminal as it is, and only a text that ends in a
// LF and needs an escape goes without one. (tests/offered_command_test.cc
// reads the words back through the shells.)
TEST(ShellWord, EveryWordShowsAsItIs) {
  const std::string alphabet =
      "a-='\"\\!%$ \t\n\x01\x7f\x83\x5c\xc2\x85\xe3\x81\x82\xff";
  std::mt19937 rng(932);
  for (int trial = 0; trial < 20000; ++trial) {
    std::string text;
    for (std::size_t i = rng() % 7; i > 0; --i)
      text += alphabet[rng() % alphabet.size()];
    for (const text_form form : both_forms) {
      text_buffer shown;
      append_safe_path(shown, text, form);
      const bool safe = shown.view() == text;
      const std::optional<std::string> word = shell_word(text, form);
      ASSERT_EQ(word.has_value(), safe || !text.ends_with('\n')) << text;
      if (!word) continue;
      text_buffer shown_word;
      append_safe_path(shown_word, *word, form);
      ASSERT_EQ(shown_word.view(), *word) << text;
    }
  }
}

}  // namespace
