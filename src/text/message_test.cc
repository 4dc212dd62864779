#include "text/message.h"

#include <gtest/gtest.h>

#include <string>

#include "text/catalog.h"

namespace {

constexpr language en = language::english;
constexpr language ja = language::japanese;

// The test's own texts are in no catalog: the same in either language.
TEST(Message, PartsAreFilledInWhereTheTextNamesThem) {
  struct text_case {
    message m;
    std::string english;
    std::string japanese;
  };
  const text_case cases[] = {
      {tr("plain"), "plain", "plain"},
      {tr("{a} and {b}, {a} again").with("a", "x").with("b", 7),
       "x and 7, x again", "x and 7, x again"},
      {tr("{{a}} is {a}; {missing} stays").with("a", "1"),
       "{a} is 1; {missing} stays", "{a} is 1; {missing} stays"},
      {tr("{open").with("open", "x"), "{open", "{open"},
      {tr("{path}!").with_path("path", "d/f"), "d/f!", "d/f!"},
      // The catalog's: a translation puts the parts in its own order, and
      // a part that is a message is translated too.
      {tr("is {value}, not {kind}")
           .with("value", untranslated("3"))
           .with("kind", tr("a string")),
       "is 3, not a string", "文字列 ではなく 3 です"},
      {tr("has no game {game}, which -n{game} selects").with("game", 4),
       "has no game 4, which -n4 selects", "-n4 で選んだゲーム 4 がありません"},
      // A text that is no message of the program's own is never translated.
      {untranslated("a string"), "a string", "a string"},
  };
  for (const text_case& c : cases) {
    EXPECT_EQ(message_text(c.m, en), c.english);
    EXPECT_EQ(message_text(c.m, ja), c.japanese);
  }
}

void as_path(text_buffer& out, std::string_view path, text_form) {
  out.append("<").append(path).append(">");
}
void as_shown_path(text_buffer& out, std::string_view path, text_form) {
  out.append("[").append(path).append("]");
}

std::string shown(const message& m, language lang, text_form form) {
  text_buffer out;
  append_message(out, m, lang, form, as_path, as_shown_path);
  return std::string(out.view());
}

// The program's words in the run's form; a text part made safe, a path
// part as the caller shows it.
TEST(Message, AppendedInTheFormOfTheRun) {
  const message m = tr("{text} {path} {shown}")
                        .with("text",
                              "a\x1b"
                              "b")
                        .with_path("path", "p")
                        .with_shown_path("shown", "S");
  EXPECT_EQ(shown(m, ja, text_form::utf8), "a?b <p> [S]");
  const message words = tr("a string");
  EXPECT_EQ(shown(words, en, text_form::sjis), "a string");
  EXPECT_EQ(shown(words, ja, text_form::utf8), "文字列");
  EXPECT_EQ(shown(words, ja, text_form::sjis), "\x95\xb6\x8e\x9a\x97\xf1");
  // A text part in Shift-JIS: converted, and what CP932 cannot hold is "?".
  EXPECT_EQ(shown(tr("{t}").with("t", "名😀"), en, text_form::sjis),
            "\x96\xbc?");
}

}  // namespace
