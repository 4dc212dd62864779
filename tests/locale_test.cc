// The program in a UTF-8 locale, end to end: texts, names and dates in
// UTF-8 with the columns where they were, paths as the locale's bytes, and
// patterns that match characters.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "run_tarvo.h"
#include "text/sjis_texts.h"

namespace {

const environment c_utf8 = {{"LC_ALL", "C.UTF-8"}};
const environment ja_utf8 = {{"LANG", "ja_JP.UTF-8"}};

std::string cp932_to_utf8(const std::string& in) {
  return iconv_bytes(in, "CP932", "UTF-8");
}

std::string sjis(const char* utf8) {
  return iconv_bytes(utf8, "UTF-8", "CP932");
}

class Utf8Locale : public ::testing::Test {
 protected:
  void SetUp() override {
    score_book book = sample_book("p");
    book[0][0] = entry(sjis("加藤まこと"), 702, 1653, "'20/11/27");
    book[0][1] = entry(sjis("ﾀﾛｳ"), 650, 99);
    book[2][3] = entry(sjis("名無しの権兵衛"), 5, 6);
    dir.write("a.scr", score_file_bytes_of(book));
    dir.write("b.scr", score_file_bytes_of(sample_book("q")));
  }
  scratch_dir dir;
};

// Where every byte maps, the UTF-8 output is the Shift-JIS one as iconv
// converts it, in either way of asking for UTF-8.
TEST_F(Utf8Locale, OutputIsTheShiftJisOutputInUtf8) {
  const std::vector<std::vector<std::string>> runs = {
      {"a.scr", "missing.scr", "b.scr"},
      {"-n1", "a.scr"},
      {"-mt", "a.scr", "b.scr", "missing.scr"},
  };
  for (const auto& args : runs) {
    const run_result raw = run_tarvo(dir.path(), args);
    for (const environment& env : {c_utf8, ja_utf8}) {
      const run_result r = run_tarvo(dir.path(), args, {}, "", env);
      EXPECT_EQ(r.out, cp932_to_utf8(raw.out)) << args[0];
      EXPECT_EQ(r.status, raw.status);
    }
  }
  const run_result r =
      run_tarvo(dir.path(), {"-m", "new.scr", "a.scr"}, {}, "", c_utf8);
  EXPECT_EQ(r.out, "new.scr(新規作成)\n併合中\n  a.scr\n完了\n");
  EXPECT_EQ(r.status, 0);
}

TEST_F(Utf8Locale, CLocaleBeatsLang) {
  const run_result raw = run_tarvo(dir.path(), {"a.scr"});
  const run_result r = run_tarvo(dir.path(), {"a.scr"}, {}, "",
                                 {{"LC_ALL", "C"}, {"LANG", "ja_JP.UTF-8"}});
  EXPECT_EQ(r.out, raw.out);
  EXPECT_NE(r.out.find(texts::game_name_1.sjis), std::string::npos);
  EXPECT_EQ(r.out.find("カルキュー"), std::string::npos);
}

TEST_F(Utf8Locale, TheNoticeOnStandardErrorIsUtf8) {
  std::vector<std::string> args;
  for (int i = 0; i < 33; ++i) {
    args.push_back("m" + std::to_string(i));
    dir.write(args.back(), dir.read("a.scr"));
  }
  const run_result r = run_tarvo(dir.path(), args, {}, "", c_utf8);
  EXPECT_EQ(r.err,
            "ファイルは最大32個までです\n"
            "tarvo: 1 file left out, from m32 on; show them in a second run\n");
}

// Every class of byte in names and dates, against a terminal's widths.
TEST_F(Utf8Locale, EveryEntryLineIsAsWideAsItsShiftJisBytes) {
  if (access("/usr/bin/python3", X_OK) != 0) GTEST_SKIP() << "no python3";
  score_book book = sample_book("p");
  const std::string names[] = {sjis("山田太郎"),
                               sjis("ｶﾀｶﾅﾃﾞｽ"),
                               "\xf0\x40\xf9\xfc"
                               "ab",
                               "\x85\x40\xeb\x40",
                               "abc\x8e",
                               "\x8e"
                               "0\x8e\x8e\x52",
                               sjis("αβ─│①…±"),
                               "\x80\xa0\xfd\xfe\xff\x1b\x7f",
                               sjis("ＡＢＣＤＥＦＧＨ"),
                               "\xb1\xb2\xb3\xb4\xb5\xb6\xb7\xb8"
                               "\xb9\xba\xbb\xbc\xbd\xbe\xbf\xc0"};
  for (int k = 0; k < 10; ++k) book[0][k] = entry(names[k], 100 - k, k);
  book[1][0] = entry("x", 1, 1, sjis("令和元年") + "\x81");
  book[1][1] = entry("x", 1, 1, "'2\xb1/\x8e\x52\x81\x40\x81");
  dir.write("w.scr", score_file_bytes_of(book));
  const run_result raw = run_tarvo(dir.path(), {"w.scr"});
  const run_result utf8 = run_tarvo(dir.path(), {"w.scr"}, {}, "", c_utf8);
  dir.write("raw.txt", raw.out);
  dir.write("utf8.txt", utf8.out);
  const std::string check = std::string("python3 ") + TARVO_SOURCE_DIR +
                            "/tests/display_width.py " + dir.file("utf8.txt") +
                            " " + dir.file("raw.txt");
  EXPECT_EQ(std::system(check.c_str()), 0);
  EXPECT_NE(utf8.out.find("  1   山田太郎"), std::string::npos);
  EXPECT_NE(utf8.out.find("  3   ????ab     "), std::string::npos);
  EXPECT_NE(utf8.out.find("  6   ?0試R"), std::string::npos);
}

TEST_F(Utf8Locale, JapanesePathsAndPatterns) {
  ASSERT_EQ(mkdir(dir.file("スコア").c_str(), 0755), 0);
  const std::string scores = score_file_bytes_of(sample_book("j"));
  for (const char* name :
       {"スコア/テ.scr", "スコア/テスト.scr", "スコア/テA.SCR", "スコア/b.scr"})
    dir.write(name, scores);
  const run_result r = run_tarvo(
      dir.path(), {"-n1", "スコア/?.scr", "スコア/テ*.*", "スコア/*.none"}, {},
      "", c_utf8);
  // ?.scr takes two names, テ*.* three, of which one was listed already.
  // Sorted by byte, which in UTF-8 is by character; shown normalized, with
  // テ's last byte left to UTF-8 rather than taken as a Shift-JIS lead byte.
  std::string banners;
  for (std::size_t at = r.out.find("\n["); at != std::string::npos;
       at = r.out.find("\n[", at + 1))
    banners += r.out.substr(at + 1, r.out.find('\n', at + 1) - at);
  EXPECT_EQ(banners,
            "[スコア/b.scr]\n[スコア/テ.scr]\n[スコア/テa.scr]\n"
            "[スコア/テスト.scr]\n[スコア/*.none]…読み込めません\n");
  EXPECT_EQ(r.status, 1);
}

TEST_F(Utf8Locale, APathThatIsNotUtf8ShowsQuestionMarks) {
  dir.write("\xff\xfe\xe3\x83.scr", score_file_bytes_of(sample_book("x")));
  const run_result r =
      run_tarvo(dir.path(), {"-n1", "\xff\xfe\xe3\x83.scr"}, {}, "", c_utf8);
  EXPECT_EQ(r.out.substr(0, 60).find("[????.scr]\n"), 49u) << r.out;
  EXPECT_EQ(r.status, 0);
}

}  // namespace
