/*
 * Holds shell_word and shell_path to their exact output, for bare words and quoted ones.
 */
#include "text/shell_word.h"

#include <gtest/gtest.h>

namespace {

TEST(ShellWord, QuotesOnlyWhatTheShellWouldRead) {
  EXPECT_EQ(shell_word("/tmp/tarvo-edit-aB3x_9.json"),
            "/tmp/tarvo-edit-aB3x_9.json");
  EXPECT_EQ(shell_word("my scores.scr"), "'my scores.scr'");
  // Single quotes also keep the shell from expanding $HOME.
  EXPECT_EQ(shell_word("it's $HOME"), "'it'\\''s $HOME'");
  EXPECT_EQ(shell_word(""), "''");
  EXPECT_EQ(shell_word("*.scr"), "'*.scr'");
}

TEST(ShellWord, APathIsNeverTakenForAnOption) {
  EXPECT_EQ(shell_path("-d.scr"), "./-d.scr");
  EXPECT_EQ(shell_path("-"), "./-");
  // "./" is added before quoting, so it lands inside the quotes.
  EXPECT_EQ(shell_path("-my scores"), "'./-my scores'");
  // Only a dash that begins the whole path matters.
  EXPECT_EQ(shell_path("a-b.scr"), "a-b.scr");
  EXPECT_EQ(shell_path("/tmp/-x"), "/tmp/-x");
}

}  // namespace
