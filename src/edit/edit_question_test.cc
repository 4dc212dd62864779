/*
 * Checks how a typed line is read as yes, no or neither, with and without words of the user's
 * language.
 */
#include "edit/edit_question.h"

#include <gtest/gtest.h>

namespace {

TEST(EditQuestion, EmptyIsYesAndTheWordsOfTheLanguageCount) {
  // Empty words stand for English, so the same Shift-JIS bytes mean neither there and yes once
  // given as the word. Blanks go only from the ends: "no\r" is no, "y n" is neither.
  const struct {
    const char* line;
    const char* yes;
    const char* no;
    edit_answer meant;
  } cases[] = {
      {"", "", "", edit_answer::yes},
      {" \t\r", "", "", edit_answer::yes},
      {" Yes ", "", "", edit_answer::yes},
      {"y", "", "", edit_answer::yes},
      {"N", "", "", edit_answer::no},
      {"no\r", "", "", edit_answer::no},
      {"YES", "", "", edit_answer::neither},
      {"yep", "", "", edit_answer::neither},
      {"\x82\xcd\x82\xa2", "", "", edit_answer::neither},  // はい in English
      {"\x82\xcd\x82\xa2", "\x82\xcd\x82\xa2", "\x82\xa2\x82\xa2\x82\xa6",
       edit_answer::yes},
      {" \x82\xa2\x82\xa2\x82\xa6", "\x82\xcd\x82\xa2",
       "\x82\xa2\x82\xa2\x82\xa6", edit_answer::no},
      {"y n", "", "", edit_answer::neither},
  };
  for (const auto& c : cases)
    EXPECT_EQ(read_edit_answer(c.line, c.yes, c.no), c.meant) << c.line;
}

}  // namespace
