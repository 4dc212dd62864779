// --json, end to end: every document is read back by python3's json,
// strictly, and compared with what the files hold; --help and --version.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "app/options.h"
#include "run_tarvo.h"
#include "text/sjis_texts.h"

namespace {

// Hex code points, as json_flatten.py prints them.
std::string hex(const std::u32string& text) {
  if (text.empty()) return "-";
  std::string out;
  char buf[16];
  for (const char32_t c : text) {
    std::snprintf(buf, sizeof buf, "%s%x", out.empty() ? "" : " ",
                  static_cast<unsigned>(c));
    out += buf;
  }
  return out;
}

std::u32string utf32(const std::string& bytes, const char* from) {
  const std::string wide = iconv_bytes(bytes, from, "UTF-32LE");
  std::u32string out(wide.size() / 4, U'\0');
  std::memcpy(out.data(), wide.data(), wide.size());
  return out;
}

std::string sjis(const char* utf8) {
  return iconv_bytes(utf8, "UTF-8", "CP932");
}

// What the document says of each stored field that iconv cannot take.
const std::map<std::string, std::u32string> special = {
    {"a\x85\x40"
     "b",
     U"a\ufffdb"},
    {"\xf0\x40\xf9\xfc", U"\ue000\ue757"},
    {"\x8e", U"\ufffd"},
    {"ab\x8e", U"ab\ufffd"},
    {"\x8e"
     "0",
     U"\ufffd0"},
    {"\x80\xa0\xfd", U"\ufffd\ufffd\ufffd"},
};

std::string field_hex(std::string_view stored) {
  const std::string bytes(stored);
  const auto it = special.find(bytes);
  return hex(it != special.end() ? it->second : utf32(bytes, "CP932"));
}

std::string time_text(int t) {
  char buf[16];
  const int s = t % 86400;
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", s / 3600, s % 3600 / 60,
                s % 60);
  return buf;
}

// The flat lines a file's entry in the document must give.
std::string expected(const std::string& path, const char* status,
                     const score_book* book = nullptr, int only = 0) {
  std::string out = "file " + hex(utf32(path, "UTF-8")) + " " + status + "\n";
  if (book == nullptr) return out;
  for (int g = 1; g <= 7; ++g) {
    if (only != 0 && only != g) continue;
    out += "game " + std::to_string(g) + " " +
           hex(utf32(std::string(texts::game_names[g - 1].japanese), "UTF-8")) +
           "\n";
    for (int k = 1; k <= 10; ++k) {
      const score_entry& e = (*book)[g - 1][k - 1];
      out += "entry " + std::to_string(k) + " " +
             field_hex(field_text(e.name)) + " " + std::to_string(e.score) +
             " " + std::to_string(e.time) + " " + time_text(e.time) + " " +
             field_hex(field_text(e.date)) + "\n";
    }
  }
  return out;
}

class Json : public ::testing::Test {
 protected:
  void SetUp() override {
    if (access("/usr/bin/python3", X_OK) != 0) GTEST_SKIP() << "no python3";
    book = sample_book("p");
    book[0][0] = entry(sjis("加藤まこと"), 702, 1653, "'20/11/27");
    book[0][1] = entry(sjis("ｶﾀｶﾅ"), 650, 99);
    const char* names[] = {
        "a\x85\x40"
        "b",
        "\xf0\x40\xf9\xfc",
        "ab\x8e",
        "\x8e"
        "0",
        "\x01\x1b\x7f\t\n",
        "a\"b\\c",
        "\x80\xa0\xfd",
        "ABCDEFGHIJKLMNOP"};
    for (int k = 0; k < 8; ++k) book[1][k] = entry(names[k], 500 - k, k);
    book[2][0] = entry("x", -32768, 16777215, "'2\xb1/\x8e\x52");
    book[2][1] = entry("y", 32767, 0, "\x8e");
    dir.write("a.scr", score_file_bytes_of(book));
  }

  // The document of a run, read back strictly and flattened.
  std::string flat(const run_result& r) {
    dir.write("out.json", r.out);
    const std::string command = std::string("python3 ") + TARVO_SOURCE_DIR +
                                "/tests/json_flatten.py " +
                                dir.file("out.json");
    std::string lines;
    FILE* p = popen(command.c_str(), "r");
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;)
      lines.append(buf, n);
    EXPECT_EQ(pclose(p), 0) << r.out;
    return lines;
  }

  scratch_dir dir;
  score_book book;
};

TEST_F(Json, EveryStatusAndEveryClassOfByte) {
  score_book old = book;
  for (int g = 2; g < 7; ++g) old[g].fill(empty_entry);
  dir.write("old.scr", score_file_bytes_of(book).substr(0, 2 * 320));
  std::string damaged = score_file_bytes_of(book);
  damaged[5 * 32 + 3] ^= 1;
  dir.write("damaged.scr", damaged);
  dir.write("text.txt", "no scores");
  dir.write("\xff\xfe.scr", score_file_bytes_of(book));
  const run_result r =
      run_tarvo(dir.path(), {"--json", "a.scr", "old.scr", "damaged.scr",
                             "text.txt", "missing.scr", "\xff\xfe.scr"});
  // The path as given, each byte that is not UTF-8 as U+FFFD.
  std::string not_utf8 = expected("a.scr", "ok", &book);
  not_utf8.replace(0, not_utf8.find('\n'), "file fffd fffd 2e 73 63 72 ok");
  EXPECT_EQ(flat(r), expected("a.scr", "ok", &book) +
                         expected("old.scr", "old_version", &old) +
                         expected("damaged.scr", "damaged") +
                         expected("text.txt", "not_score_file") +
                         expected("missing.scr", "cannot_open") + not_utf8);
  EXPECT_EQ(r.err, "tarvo: missing.scr: No such file or directory\n");
  EXPECT_EQ(r.status, 1);
}

TEST_F(Json, OneGameEmptyTablesAndTheStatusOfARunThatShowedAll) {
  score_book empty;
  fill_with_empty(empty);
  dir.write("empty.scr", score_file_bytes_of(empty));
  const run_result r =
      run_tarvo(dir.path(), {"empty.scr", "-n3", "a.scr", "--json"});
  EXPECT_EQ(flat(r), expected("empty.scr", "ok", &empty, 3) +
                         expected("a.scr", "ok", &book, 3));
  EXPECT_EQ(r.status, 0);
  // UTF-8 whatever the locale, and the same document in every one.
  const run_result utf8 =
      run_tarvo(dir.path(), {"empty.scr", "-n3", "a.scr", "--json"}, {}, "",
                {{"LC_ALL", "C.UTF-8"}});
  EXPECT_EQ(utf8.out, r.out);
  EXPECT_TRUE(r.out.starts_with("{\"files\": [\n"));
  EXPECT_TRUE(r.out.ends_with("\n]}\n"));
}

TEST_F(Json, ThirtyTwoFilesAtMostWithTheNotice) {
  std::vector<std::string> args = {"--json"};
  std::string want;
  for (int i = 0; i < 33; ++i) {
    args.push_back("f" + std::to_string(i));
    dir.write(args.back(), dir.read("a.scr"));
    if (i < 32) want += expected(args.back(), "ok", &book, 1);
  }
  args.push_back("-n1");
  const run_result r = run_tarvo(dir.path(), args);
  EXPECT_EQ(flat(r), want);
  EXPECT_EQ(r.err, std::string(texts::too_many_files.sjis) + "\n");
  EXPECT_EQ(r.status, 0);
}

TEST_F(Json, RefusedWithAMerge) {
  const std::string before = dir.read("a.scr");
  for (const char* merge : {"-m", "-mt", "-mnu"}) {
    const run_result r =
        run_tarvo(dir.path(), {merge, "a.scr", "--json", "new.scr"});
    EXPECT_EQ(r.status, 2) << merge;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "tarvo: --json shows files; it does not go with -m\n");
  }
  EXPECT_EQ(dir.read("a.scr"), before);
  EXPECT_FALSE(dir.exists("new.scr"));
  // After "--" it is a file.
  EXPECT_EQ(run_tarvo(dir.path(), {"-n1", "--", "--json"}).status, 1);
}

TEST_F(Json, HelpAndVersionOnStandardOutput) {
  run_result r = run_tarvo(dir.path(), {"a.scr", "--help"});
  EXPECT_EQ(r.out, std::string(usage_text));
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
  r = run_tarvo(dir.path(), {"--version", "a.scr"});
  EXPECT_TRUE(r.out.starts_with("tarvo 1.40\n")) << r.out;
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 2);
  EXPECT_EQ(r.status, 0);
  // Any other option is as it was: the usage text on standard error.
  r = run_tarvo(dir.path(), {"--jsonx", "a.scr"});
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, std::string(usage_text));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(run_tarvo(dir.path(), {"--help"}, {}, "/dev/full").status, 1);
}

}  // namespace
