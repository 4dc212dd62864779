/*
 * Checks quoted_text on plain, control, invisible and invalid input by comparing whole results,
 * then checks that quoted_start cuts only past forty characters.
 */
#include "json/quoted_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(QuotedText, EveryCharacterThatWouldHideOrMoveTextIsNamed) {
  struct quote_case {
    std::string text, quoted;
  };
  const quote_case cases[] = {
      {"ボブ 山田\xe3\x80\x80太郎", "\"ボブ 山田\xe3\x80\x80太郎\""},
      {"a\"b\\c/", "\"a\\\"b\\\\c/\""},
      {std::string("\0\x1b[31m\x7f", 7), "\"\\u0000\\u001b[31m\\u007f\""},
      {"\xc2\x85\xc2\x9f\xc2\xa0", "\"\\u0085\\u009f\xc2\xa0\""},
      // Format characters and the separators of lines and paragraphs.
      {"a\xe2\x80\x8b\xe2\x80\xae"
       "b\xef\xbb\xbf",
       "\"a\\u200b\\u202eb\\ufeff\""},
      {"\xe2\x80\xa8\xe2\x80\xa9\xc2\xad\xe2\x81\xa6",
       "\"\\u2028\\u2029\\u00ad\\u2066\""},
      {"\xf3\xa0\x80\x81\xf0\x9f\x98\x80",
       "\"\\udb40\\udc01\xf0\x9f\x98\x80\""},
      // A byte that is no part of UTF-8.
      {"a\xff", "\"a\xef\xbf\xbd\""},
  };
  for (const quote_case& c : cases)
    EXPECT_EQ(quoted_text(c.text), c.quoted) << c.text;
  EXPECT_EQ(quoted_start(std::string(40, 'x')),
            quoted_text(std::string(40, 'x')));
  EXPECT_EQ(quoted_start(std::string(39, 'x') + "\xe2\x80\xae" + "yz"),
            "\"" + std::string(39, 'x') + "\\u202e\"...");
}

}  // namespace
