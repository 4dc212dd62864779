#include "edit/edit_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "json/json_listing.h"
#include "json/json_reader.h"
#include "run_tarvo.h"

namespace {

// Game 1 holds a and b, then eight empty entries.
std::string began_text() {
  score_book book;
  fill_with_empty(book);
  book[0][0] = entry("a", 500, 10);
  book[0][1] = entry("b", 400, 10);
  text_buffer text;
  text.append(json_document_start);
  append_json_file_shown(text, true, "t.scr", "ok", book, 1);
  text.append(json_document_end);
  return std::string(text.view());
}

std::string replaced(std::string text, const std::string& from,
                     const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST(EditRules, KeysThatFollowFromOthersKeepTheirValues) {
  const std::string began = began_text();
  const std::string game = "files[0].games[0]";
  struct rule_case {
    std::string from, to;
    std::vector<std::string> where;  // the faults' places
  };
  const rule_case cases[] = {
      {"", "", {}},
      {"\"rank\": 1, \"name\": \"a\"",
       "\"rank\": 2, \"name\": \"a\"",
       {game + ".ranking[0].rank"}},
      {"\"rank\": 1, \"name\": \"a\"",
       "\"rank\": \"1\", \"name\": \"a\"",
       {game + ".ranking[0].rank"}},
      // Left out, or an entry changed too: its rank is not looked at.
      {"\"rank\": 1, \"name\": \"a\"", "\"name\": \"a\"", {}},
      {"\"rank\": 1, \"name\": \"a\", \"score\": 500",
       "\"rank\": 7, \"name\": \"a\", \"score\": 501",
       {}},
      // Empty entries alike may take each other's ranks.
      {"\"rank\": 3,", "\"rank\": 10,", {}},
      {"\"title\": \"カルキュー\"", "\"title\": \"ゴルフ\"", {game + ".title"}},
      {"{\"game\": 1,", "{\"game\": 4,", {game + ".title"}},
      {"\"path\": \"t.scr\"", "\"path\": \"u.scr\"", {"files[0].path"}},
      {"\"status\": \"ok\"", "\"status\": \"damaged\"", {"files[0].status"}},
      // A text that does not parse is the import's to tell.
      {"\"rank\": 1,", "\"rank\": 2,,", {}},
  };
  for (const rule_case& c : cases) {
    const std::string edited =
        c.from.empty() ? began : replaced(began, c.from, c.to);
    // Each fault at its line and column, its path first.
    std::vector<std::string> where;
    for (const import_problem& p : derived_key_changes(began, edited)) {
      EXPECT_NE(p.where.find(':'), std::string::npos) << p.where;
      where.push_back(
          message_text(p.what).substr(0, message_text(p.what).find(": ")));
    }
    EXPECT_EQ(where, c.where) << c.to;
  }
  const std::vector<import_problem> rank =
      derived_key_changes(began, replaced(began, "\"rank\": 2, \"name\": \"b\"",
                                          "\"rank\": 1, \"name\": \"b\""));
  ASSERT_EQ(rank.size(), 1u);
  EXPECT_EQ(message_text(rank[0].what),
            game +
                ".ranking[1].rank: follows score and seconds; change "
                "those, or leave rank alone");
  // The place is that of the rank in the edited text.
  const std::string edited = replaced(began, "\"rank\": 2, \"name\": \"b\"",
                                      "\"rank\": 1, \"name\": \"b\"");
  const std::size_t at = edited.find("1, \"name\": \"b\"");
  EXPECT_EQ(rank[0].where, line_and_column(edited, at));
}

// An edited text can repeat an entry as often as it likes: its faults are
// told as the import tells them, the first hundred by place, then a count.
TEST(EditRules, AtMostAHundredFaultsThenHowManyMore) {
  const std::string began = began_text();
  const std::size_t at = began.find("{\"rank\": 1, \"name\": \"a\"");
  ASSERT_NE(at, std::string::npos);
  const std::size_t end = began.find('}', at) + 1;
  const std::string moved =
      replaced(began.substr(at, end - at), "\"rank\": 1", "\"rank\": 2");
  std::string copies;
  for (int k = 0; k < 150; ++k) copies += "\n" + moved + ",";
  std::string edited = began;
  edited.replace(at, end - at + 1, copies);
  const std::vector<import_problem> faults = derived_key_changes(began, edited);
  ASSERT_EQ(faults.size(), 101u);
  std::size_t rank = at;
  for (std::size_t k = 0; k < 100; ++k) {
    rank = edited.find("2, \"name\": \"a\"", rank + 1);
    EXPECT_EQ(faults[k].where, line_and_column(edited, rank)) << k;
  }
  EXPECT_EQ(faults[100].where, "");
  EXPECT_EQ(message_text(faults[100].what), "and 50 more");
}

}  // namespace
