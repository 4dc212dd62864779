// The program's messages in the user's language, end to end: Japanese to a
// Japanese locale (in UTF-8 or in Shift-JIS, as the locale's codeset says),
// English elsewhere, LANGUAGE as gettext takes it; the listing's own texts,
// the JSON documents and the exit statuses the same in every locale.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "cli/options.h"
#include "run_tarvo.h"
#include "text/sjis_texts.h"

namespace {

std::string sjis(const std::string& utf8) {
  return iconv_bytes(utf8, "UTF-8", "CP932");
}

// A locale, the language of its messages, and the form of everything
// written (UTF-8, or Shift-JIS for every codeset but UTF-8).
struct locale_case {
  const char* name;
  environment env;
  bool japanese;
  bool utf8;
};

const locale_case locales[] = {
    {"C", {{"LC_ALL", "C"}}, false, false},
    {"no locale", {}, false, false},
    {"en_US.UTF-8", {{"LANG", "en_US.UTF-8"}}, false, true},
    {"ja_JP.UTF-8", {{"LANG", "ja_JP.UTF-8"}}, true, true},
    {"ja_JP.SJIS", {{"LANG", "ja_JP.SJIS"}}, true, false},
    {"ja_JP.eucJP", {{"LC_ALL", "ja_JP.eucJP"}}, true, false},
    {"LC_MESSAGES over LANG",
     {{"LC_MESSAGES", "ja_JP.UTF-8"}, {"LANG", "C.UTF-8"}},
     true,
     true},
    {"LC_ALL over LC_MESSAGES",
     {{"LC_ALL", "C"}, {"LC_MESSAGES", "ja_JP.UTF-8"}},
     false,
     false},
    {"LANGUAGE over LANG",
     {{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "fr:ja"}},
     true,
     true},
    {"LANGUAGE=en over LANG",
     {{"LANG", "ja_JP.UTF-8"}, {"LANGUAGE", "en"}},
     false,
     true},
    {"LANGUAGE not in the C locale",
     {{"LC_ALL", "C"}, {"LANGUAGE", "ja"}},
     false,
     false},
};

class Messages : public ::testing::Test {
 protected:
  // Fresh files for each run: a.scr, a damaged d.scr, and a document
  // whose name is too long.
  void fresh() {
    for (const std::string& name : dir.names())
      EXPECT_EQ(std::remove(dir.file(name).c_str()), 0) << name;
    dir.write("a.scr", score_file_bytes_of(sample_book("a")));
    std::string damaged = score_file_bytes_of(sample_book("d"));
    damaged[1 * 32 + 7] ^= 1;
    dir.write("d.scr", damaged);
    dir.write(
        "long.json",
        "{\"files\": [{\"games\": [{\"game\": 1, \"ranking\": [{\"name\": "
        "\"ゆうしょうしゃのなまえ\", \"score\": 1, \"seconds\": 2, "
        "\"date\": \"'26/12/20\"}]}]}]}");
  }
  scratch_dir dir;
};

// Each class of message, in English and in Japanese: a reason line with
// the system's text, a refusal, an import's fault, a note. The listing on
// standard output is the same in every locale but for its form.
TEST_F(Messages, EachClassInEveryLocale) {
  struct message_case {
    std::vector<std::string> args;
    std::string english;
    std::string japanese;  // UTF-8
    int status;
  };
  const message_case cases[] = {
      {{"nosuch.scr"},
       "tarvo: nosuch.scr: " + error_text(ENOENT) + "\n",
       "tarvo: nosuch.scr: そのようなファイルやディレクトリはありません\n",
       1},
      {{"--edit", "a.scr", "d.scr"},
       "tarvo: --edit takes one score file, without -m, --json or --import\n",
       "tarvo: --edit にはスコアファイルを一つだけ指定します。-m、--json、"
       "--import とは使えません\n",
       2},
      // A slip: its line, the way to the help, and the usage text, which is
      // the same in every language.
      {{"--wait=soon", "a.scr"},
       "tarvo: --wait=soon: --wait= takes a whole number of seconds, such as "
       "--wait=60\nTry 'tarvo --help'.\n" +
           usage_text(),
       "tarvo: --wait=soon: --wait= には秒数を整数で指定します（例: "
       "--wait=60）\n'tarvo --help' を見てください。\n" +
           usage_text(),
       2},
      {{"--import", "long.json", "a.scr"},
       "tarvo: long.json:1:56: files[0].games[0].ranking[0].name (game 1, "
       "rank 1): \"ゆうしょうしゃのなまえ\" is 22 bytes in Shift-JIS; a name "
       "holds at most 16\n",
       "tarvo: long.json:1:56: files[0].games[0].ranking[0].name（ゲーム 1、"
       "順位 1）: \"ゆうしょうしゃのなまえ\" は Shift-JIS で 22 "
       "バイトです。名前は最大 "
       "16 "
       "バイトです\n",
       1},
      // What a damaged file lost, and the note of the copy kept.
      {{"-m", "d.scr"},
       "tarvo: d.scr: record 2 (game 1, rank 2) fails its checksum; entries "
       "read: 69 of 70; merged as far as read\n"
       "tarvo: d.scr: damaged, so the original file is kept as d.scr.bak\n",
       "tarvo: d.scr: レコード 2（ゲーム 1、順位 "
       "2）のチェックサムが合いません。"
       "読めた成績: 70 件中 69 件。読めたところまで併合します\n"
       "tarvo: d.scr: 内容が不正なので、元のファイルを d.scr.bak "
       "に残しました\n",
       3},
  };
  for (const message_case& c : cases) {
    fresh();
    const run_result plain = run_tarvo(dir.path(), c.args);
    fresh();
    const run_result utf8 =
        run_tarvo(dir.path(), c.args, {}, "", {{"LC_ALL", "C.UTF-8"}});
    for (const locale_case& l : locales) {
      SCOPED_TRACE(c.args.front() + " in " + l.name);
      fresh();
      const run_result r = run_tarvo(dir.path(), c.args, {}, "", l.env);
      const std::string& said = l.japanese ? c.japanese : c.english;
      EXPECT_EQ(r.err, l.utf8 ? said : sjis(said));
      EXPECT_EQ(r.out, l.utf8 ? utf8.out : plain.out);
      EXPECT_EQ(r.status, c.status);
    }
  }
}

// --help and --version speak the user's language; the usage text, the
// program's name and version do not.
TEST_F(Messages, HelpAndVersion) {
  fresh();
  for (const locale_case& l : locales) {
    SCOPED_TRACE(l.name);
    const bool japanese = l.japanese;
    const auto in_form = [&](const std::string& utf8) {
      return l.utf8 ? utf8 : sjis(utf8);
    };
    run_result r = run_tarvo(dir.path(), {"--version"}, {}, "", l.env);
    EXPECT_EQ(r.out, "tarvo 1.40\n" +
                         in_form(japanese ? "七つのソリティアゲームのスコアファ"
                                            "イルを表示・併合・修復します\n"
                                          : "shows, merges and repairs the "
                                            "score files of seven solitaire "
                                            "games\n"));
    r = run_tarvo(dir.path(), {"--help"}, {}, "", l.env);
    EXPECT_TRUE(r.out.starts_with("usage : tarvo [-m[n|u|t]] [-n{1-7}] "));
    EXPECT_NE(
        r.out.find(in_form(japanese ? "\n  -h, --help      "
                                      "このヘルプを表示して終了する\n"
                                    : "\n  -h, --help      print this help "
                                      "and exit\n")),
        std::string::npos)
        << r.out;
    EXPECT_NE(
        r.out.find(in_form(japanese ? "  -n1             カルキュー だけ\n"
                                    : "  -n1             only カルキュー\n")),
        std::string::npos)
        << r.out;
    r = run_tarvo(dir.path(), {}, {}, "", l.env);
    EXPECT_EQ(r.err, usage_text());
    EXPECT_EQ(r.status, 0);
  }
}

// Scripts need no locale: a document is the same in every locale, its
// "error" the C locale's text, while the reason line is the user's.
TEST_F(Messages, DocumentsAreTheSameInEveryLocale) {
  fresh();
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--json", "a.scr", "nosuch.scr"},
        std::vector<std::string>{"-mt", "--json", "a.scr", "nosuch.scr"}}) {
    const run_result plain = run_tarvo(dir.path(), args);
    EXPECT_NE(plain.out.find("\"error\": \"" + error_text(ENOENT) + "\""),
              std::string::npos);
    for (const locale_case& l : locales) {
      SCOPED_TRACE(args.front() + " in " + l.name);
      const run_result r = run_tarvo(dir.path(), args, {}, "", l.env);
      EXPECT_EQ(r.out, plain.out);
      EXPECT_EQ(r.status, plain.status);
    }
  }
}

}  // namespace
