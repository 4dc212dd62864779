#include "edit/edit_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "json/json_import.h"
#include "json/json_listing.h"
#include "json/json_reader.h"
#include "run_tarvo.h"

namespace {

std::string text_of(const score_book& book, int game) {
  text_buffer text;
  text.append(json_document_start);
  append_json_file_shown(text, true, "t.scr", "ok", book, game);
  text.append(json_document_end);
  return std::string(text.view());
}

// Game 1 holds a and b, then eight empty entries.
std::string began_text() {
  score_book book;
  fill_with_empty(book);
  book[0][0] = entry("a", 500, 10);
  book[0][1] = entry("b", 400, 10);
  return text_of(book, 1);
}

// Each problem as "WHERE: WHAT", a line each.
std::string told(const std::vector<import_problem>& problems) {
  std::string out;
  for (const import_problem& p : problems)
    out += p.where + ": " + message_text(p.what) + "\n";
  return out;
}

// The rules on the two texts, each read once.
std::vector<import_problem> changes(std::string_view began,
                                    std::string_view edited) {
  return derived_key_changes(read_document(began), read_document(edited));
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
  const std::string first = game + ".ranking[0].rank (game 1, rank 1)";
  struct rule_case {
    std::string from, to;
    std::vector<std::string> where;  // the faults' places
  };
  const rule_case cases[] = {
      {"", "", {}},
      {"\"rank\": 1, \"name\": \"a\"", "\"rank\": 2, \"name\": \"a\"", {first}},
      {"\"rank\": 1, \"name\": \"a\"",
       "\"rank\": \"1\", \"name\": \"a\"",
       {first}},
      // Left out, or an entry changed too: its rank is not looked at.
      {"\"rank\": 1, \"name\": \"a\"", "\"name\": \"a\"", {}},
      {"\"rank\": 1, \"name\": \"a\", \"score\": 500",
       "\"rank\": 7, \"name\": \"a\", \"score\": 501",
       {}},
      // Empty entries alike may take each other's ranks.
      {"\"rank\": 3,", "\"rank\": 10,", {}},
      {"\"title\": \"カルキュー\"",
       "\"title\": \"ゴルフ\"",
       {game + ".title (game 1)"}},
      {"{\"game\": 1,", "{\"game\": 4,", {game + ".title (game 4)"}},
      // The score the import reads is the same: the entry is as it began.
      {"\"rank\": 1, \"name\": \"a\", \"score\": 500",
       "\"rank\": 2, \"name\": \"a\", \"score\": 500.0",
       {first}},
      // An empty entry after the first ten, which the import leaves out.
      {"\"vacant\": true}\n      ]",
       "\"vacant\": true},\n{\"rank\": 11, \"name\": \"" +
           std::string(texts::nobody.japanese) +
           "\", \"score\": 0, \"seconds\": 86399, \"date\": "
           "\"'00/00/00\"}\n      ]",
       {}},
      {"\"path\": \"t.scr\"", "\"path\": \"u.scr\"", {"files[0].path"}},
      {"\"status\": \"ok\"", "\"status\": \"damaged\"", {"files[0].status"}},
      // Of a text that does not parse, an entry its fault cuts short is
      // not held to them.
      {"\"rank\": 1,", "\"rank\": 2,,", {}},
  };
  for (const rule_case& c : cases) {
    const std::string edited =
        c.from.empty() ? began : replaced(began, c.from, c.to);
    // Each fault at its line and column, its path first.
    std::vector<std::string> where;
    for (const import_problem& p : changes(began, edited)) {
      EXPECT_NE(p.where.find(':'), std::string::npos) << p.where;
      where.push_back(
          message_text(p.what).substr(0, message_text(p.what).find(": ")));
    }
    EXPECT_EQ(where, c.where) << c.to;
  }
  const std::vector<import_problem> rank =
      changes(began, replaced(began, "\"rank\": 2, \"name\": \"b\"",
                              "\"rank\": 1, \"name\": \"b\""));
  ASSERT_EQ(rank.size(), 1u);
  EXPECT_EQ(message_text(rank[0].what),
            game +
                ".ranking[1].rank (game 1, rank 2): follows score and "
                "seconds; change those, or leave rank alone");
  // The place is that of the rank in the edited text.
  const std::string edited = replaced(began, "\"rank\": 2, \"name\": \"b\"",
                                      "\"rank\": 1, \"name\": \"b\"");
  const std::size_t at = edited.find("1, \"name\": \"b\"");
  EXPECT_EQ(rank[0].where, line_and_column(edited, at));
}

// A text that differs from the one the edit began with only in its layout
// (blanks, the order of keys, escapes) keeps every value the rules look at.
TEST(EditRules, ALayoutOfItsOwnChangesNothing) {
  const std::string began = began_text();
  std::string edited;
  bool in_string = false;
  for (std::size_t k = 0; k < began.size(); ++k) {
    const char c = began[k];
    if (in_string && c == '\\') {
      edited.append(began, k++, 2);
      continue;
    }
    if (c == '"') in_string = !in_string;
    if (in_string || (c != ' ' && c != '\n')) edited += c;
  }
  // Each rank last in its entry.
  for (std::size_t at = edited.find("{\"rank\":"); at != std::string::npos;
       at = edited.find("{\"rank\":", at + 1)) {
    const std::size_t comma = edited.find(',', at);
    const std::string rank = edited.substr(at + 1, comma - at - 1);
    edited.erase(at + 1, comma - at);
    edited.insert(edited.find('}', at), "," + rank);
  }
  edited = replaced(edited, "\"t.scr\"", "\"t\\u002escr\"");
  edited = replaced(edited, "\"ok\"", "\"\\u006fk\"");
  edited = replaced(edited, "\"カルキュー\"", "\"\\u30abルキュー\"");
  edited = replaced(edited, "\"name\":\"a\"", "\"name\":\"\\u0061\"");
  EXPECT_EQ(edited.find("{\"rank\""), std::string::npos) << edited;
  score_book target;
  fill_with_empty(target);
  EXPECT_EQ(told(import_document(edited, target, 0).problems), "");
  EXPECT_EQ(told(changes(began, edited)), "");
  // And the same text with a rank changed is held to it.
  const std::string moved = replaced(edited, "\"rank\":1}", "\"rank\":3}");
  EXPECT_EQ(told(changes(began, moved)),
            line_and_column(moved, moved.find("\"rank\":3}") + 7) +
                ": files[0].games[0].ranking[0].rank (game 1, rank 1): "
                "follows score and seconds; change those, or leave rank "
                "alone\n");
}

// A text the import takes holds up to twenty entries a game: ten empty
// ones under a rank no empty one had, then ten copies of a result under
// another rank, in each of seven games. Their faults are told as the
// import tells its own, the first hundred by place, then a count.
TEST(EditRules, AtMostAHundredFaultsThenHowManyMore) {
  score_book book;
  fill_with_empty(book);
  for (game_table& table : book) table[0] = entry("a", 500, 10);
  const std::string began = text_of(book, 0);
  const auto entry_text = [&](const std::string& start, const std::string& to) {
    const std::size_t at = began.find(start);
    EXPECT_NE(at, std::string::npos) << start;
    const std::string text = began.substr(at, began.find('}', at) + 1 - at);
    return replaced(text, start.substr(0, start.find(',')), to);
  };
  const std::string empty = entry_text("{\"rank\": 2,", "{\"rank\": 1");
  const std::string moved =
      entry_text("{\"rank\": 1, \"name\": \"a\"", "{\"rank\": 2");
  std::string ranking;
  for (int k = 0; k < 20; ++k)
    ranking += std::string(k == 0 ? "" : ",\n") + (k < 10 ? empty : moved);
  std::string edited = began;
  for (std::size_t at = edited.find("\"ranking\": ["); at != std::string::npos;
       at = edited.find("\"ranking\": [", at + 1)) {
    const std::size_t from = edited.find('[', at) + 1;
    edited.replace(from, edited.find(']', from) - from, ranking);
  }
  ASSERT_EQ(import_document(edited, book, 0).problems.size(), 0u);
  const std::vector<import_problem> faults = changes(began, edited);
  ASSERT_EQ(faults.size(), 101u);
  std::size_t rank = 0;
  for (std::size_t k = 0; k < 100; ++k) {
    rank = edited.find("\"rank\": ", rank + 1);
    EXPECT_EQ(faults[k].where,
              line_and_column(edited, rank + std::string("\"rank\": ").size()))
        << k;
  }
  EXPECT_EQ(faults[100].where, "");
  EXPECT_EQ(message_text(faults[100].what), "and 40 more");
}

// The import with the rules, as the edit checks a text: both kinds of
// fault told together.
std::vector<import_problem> checked(std::string_view began,
                                    std::string_view edited,
                                    const score_book& target) {
  const document first = read_document(began);
  const document doc = read_document(edited, document_source::edited);
  return apply_document(doc, target, 0,
                        [&](fault_list& faults) {
                          add_derived_key_faults(first, doc, faults);
                        })
      .problems;
}

// The rules' faults and the import's are told in one round, by place,
// under the one bound: in each game ten entries as they began under
// others' ranks, then ten results more with a score that is no integer.
TEST(EditRules, TheirFaultsAndTheImportsInOneRoundByPlace) {
  score_book book;
  fill_with_empty(book);
  for (game_table& table : book)
    for (int k = 0; k < rank_count; ++k)
      table[k] = entry("n" + std::to_string(k), 900 - k, 10);
  const std::string began = text_of(book, 0);
  std::string edited = began;
  for (int k = 0; k < rank_count; ++k) {
    const std::string from = "{\"rank\": " + std::to_string(k + 1) + ", ";
    const std::string to =
        "{\"rank\":" + std::to_string((k + 1) % rank_count + 1) + ", ";
    for (std::size_t at = edited.find(from); at != std::string::npos;
         at = edited.find(from, at + to.size()))
      edited.replace(at, from.size(), to);
  }
  std::string more;
  for (int k = 0; k < rank_count; ++k)
    more += R"(, {"name": "x", "score": "x", "seconds": 1, "date": "d"})";
  for (std::size_t at = edited.find("\n      ]"); at != std::string::npos;
       at = edited.find("\n      ]", at + more.size() + 1))
    edited.insert(at, more);
  const std::vector<import_problem> told = checked(began, edited, book);
  ASSERT_EQ(told.size(), 101u);
  // 21 a game: ten ranks, the eleventh result and ten scores.
  EXPECT_EQ(message_text(told[100].what), "and 47 more");
  for (std::size_t k = 0; k < 100; ++k) {
    const std::size_t in_game = k % 21;
    const std::string game = std::to_string(k / 21 + 1);
    const std::string what = message_text(told[k].what);
    SCOPED_TRACE(what);
    if (k > 0) {
      EXPECT_LT(told[k - 1].at, told[k].at);
    }
    const std::string want =
        in_game < 10
            ? ".rank (game " + game + ", rank " + std::to_string(in_game + 1) +
                  "): follows score and seconds; change those, or leave rank "
                  "alone"
        : in_game == 10
            ? ".ranking (game " + game +
                  "): it has 20 results; a ranking holds at most 10"
            : ".score (game " + game + ", rank " + std::to_string(in_game) +
                  "): is \"x\", not an integer";
    EXPECT_TRUE(what.ends_with(want));
  }
}

}  // namespace
