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

// The text around a place of a document read from standard input: 20
// characters before it on its line, 40 in all, "..." where the line goes
// on, its indentation and line ends dropped.
TEST(QuotedText, TheTextAroundAPlace) {
  const std::string line =
      R"(  {"rank": 6, "name": "ボブ", "score": "1", "seconds": 100, "date": "d"},)";
  const std::string text = "{\r\n" + line + "\n\t\t\n}";
  const std::size_t score = text.find("\"1\"");
  struct around_case {
    std::size_t at;
    std::string shown;
  };
  const around_case cases[] = {
      {score, R"x(...me": "ボブ", "score": "1", "seconds": 100,...)x"},
      // Near the line's start, and at its end.
      {text.find("{\"rank"),
       R"x({"rank": 6, "name": "ボブ", "score": "1"...)x"},
      {text.find("\n\t"), R"x(...: 100, "date": "d"},)x"},
      {0, "{"},
      // A line of blanks alone, and past the end.
      {text.find("\t"), ""},
      {text.size() + 5, "}"},
  };
  for (const around_case& c : cases)
    EXPECT_EQ(text_around(text, c.at), c.shown) << c.at;
  // Control characters named as a quote names them, a byte that is no part
  // of UTF-8 as U+FFFD; a byte order mark is no part of the line.
  EXPECT_EQ(text_around("\xef\xbb\xbf[\"a\x1b\xff\\\"\"]", 3),
            "[\"a\\u001b\xef\xbf\xbd\\\"\"]");
}

}  // namespace
