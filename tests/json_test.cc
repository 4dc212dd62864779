// --json, end to end: every document is read back by python3's json,
// strictly, validated against docs/tarvo.schema.json and compared with what
// the files hold; -mt --json; --help and --version.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "cli/options.h"
#include "run_tarvo.h"
#include "text/sjis_texts.h"

namespace {

// Hex code points, as json_flatten.py prints them.
std::string hex(const std::u32string& text) {
  // An empty text prints as "-", so that a flat line keeps its number of space-separated fields
  // when a name or date is empty.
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

// Naming UTF-32LE rather than UTF-32 keeps iconv from writing a byte order mark, which would count
// as a first character. The memcpy takes the host to be little-endian too, and each code point to
// be four bytes.
std::u32string utf32(const std::string& bytes, const char* from) {
  const std::string wide = iconv_bytes(bytes, from, "UTF-32LE");
  std::u32string out(wide.size() / 4, U'\0');
  std::memcpy(out.data(), wide.data(), wide.size());
  return out;
}

// The literals in this source are UTF-8, while score files hold CP932, so Japanese names pass
// through here before they go into an entry.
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

// The table is asked first and by the whole field, not by the byte: "ab\x8e" is found there, and
// its lone lead byte becomes U+FFFD. A test that stores another malformed field needs its own row
// in the table; anything else must convert from CP932.
std::string field_hex(std::string_view stored) {
  const std::string bytes(stored);
  const auto it = special.find(bytes);
  return hex(it != special.end() ? it->second : utf32(bytes, "CP932"));
}

// " bytes=HEX" where the document gives the stored bytes beside the text:
// where iconv does not take the text back to them (another form of the
// same characters), or the import refuses the text (U+FFFD for bytes CP932
// does not map, a control character, no character at all).
std::string stored_bytes(std::string_view stored) {
  const std::string bytes(stored);
  const auto it = special.find(bytes);
  bool back = !bytes.empty();
  for (const char c : bytes)
    back = back && static_cast<unsigned char>(c) >= 0x20;
  if (back && it != special.end())
    back = it->second.find(U'\ufffd') == std::u32string::npos;
  else if (back)
    back = iconv_bytes(iconv_bytes(bytes, "CP932", "UTF-8"), "UTF-8",
                       "CP932") == bytes;
  if (back) return "";
  std::string out = " bytes=";
  char buf[4];
  for (const char c : bytes) {
    std::snprintf(buf, sizeof buf, "%02x", static_cast<unsigned char>(c));
    out += buf;
  }
  return out;
}

// Hours wrap at one day: 1653 gives 00:27:33, and 16777215 leaves 15615 after the division by
// 86400, which gives 04:20:15. The seconds themselves are compared unwrapped, in their own field
// of the entry line.
std::string time_text(int t) {
  char buf[16];
  const int s = t % 86400;
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", s / 3600, s % 3600 / 60,
                s % 60);
  return buf;
}

// The stored date as strptime's %y reads it, when it is exactly 'YY/MM/DD
// and a day that timegm keeps as it is.
std::string iso_date(std::string_view stored) {
  const std::string date(stored);
  // The quote and two-digit parts make nine characters, so "'20/11/2" and "20/11/27", with eight
  // each, both end here as null.
  if (date.size() != 9 || date[0] != '\'' || date[3] != '/' || date[6] != '/')
    return "null";
  // strptime would also take a blank or a single digit where two digits are wanted, so all six
  // places are checked first.
  for (const int i : {1, 2, 4, 5, 7, 8})
    if (date[i] < '0' || date[i] > '9') return "null";
  std::tm tm{};
  // %y reads 69 to 99 as 1969 to 1999 and 00 to 68 as 2000 to 2068. Month 13 and month or day 00
  // fail here, which makes the date of the empty entry null.
  if (strptime(date.c_str() + 1, "%y/%m/%d", &tm) == nullptr) return "null";
  // timegm rewrites its argument, so it gets a copy and tm keeps the day and month as they were
  // read.
  std::tm kept = tm;
  const std::time_t t = timegm(&kept);
  std::tm back{};
  gmtime_r(&t, &back);
  // strptime lets day 31 through for any month, and timegm carries it over: '21/04/31 comes back
  // as 1 May and '23/02/29 as 1 March, so both are null. The year needs no check, since December
  // has 31 days and nothing spills out of it.
  if (back.tm_mday != tm.tm_mday || back.tm_mon != tm.tm_mon) return "null";
  char buf[16];
  std::strftime(buf, sizeof buf, "%Y-%m-%d", &back);
  return buf;
}

// Name and date are compared through field_text, so bytes after a terminator do not count. All
// four parts must match; 86399 is 23:59:59, and a time one second shorter already makes the entry
// a result.
bool vacant(const score_entry& e) {
  return field_text(e.name) == field_text(empty_entry.name) && e.score == 0 &&
         e.time == 86399 && field_text(e.date) == "'00/00/00";
}

const std::string no_such_file = " error=" + error_text(ENOENT);

// The flat lines a file's entry in the document must give; `status` is the
// status and what follows it on the line.
std::string expected(const std::string& path, const std::string& status,
                     const score_book* book = nullptr, int only = 0,
                     const char* kind = "file") {
  std::string out =
      kind + (" " + hex(utf32(path, "UTF-8"))) + " " + status + "\n";
  if (book == nullptr) return out;
  for (int g = 1; g <= 7; ++g) {
    if (only != 0 && only != g) continue;
    out += "game " + std::to_string(g) + " " +
           hex(utf32(std::string(texts::game_names[g - 1].japanese), "UTF-8")) +
           "\n";
    for (int k = 1; k <= 10; ++k) {
      const score_entry& e = (*book)[g - 1][k - 1];
      out += "entry " + std::to_string(k) + " " +
             field_hex(field_text(e.name)) + stored_bytes(field_text(e.name)) +
             " " + std::to_string(e.score) + " " + std::to_string(e.time) +
             " " + time_text(e.time) + " " + field_hex(field_text(e.date)) +
             stored_bytes(field_text(e.date)) + " " +
             iso_date(field_text(e.date)) + (vacant(e) ? " vacant" : "") + "\n";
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
    // The IBM codes of Ⅰ and ∵ and the NEC-selected one of 纊, which iconv
    // writes as 87 54, 81 E6 and FA 5C.
    book[1][8] = entry("\xfa\x4a\xed\x40", 492, 8, "\xfa\x5b");
    book[2][0] = entry("x", -32768, 16777215, "'2\xb1/\x8e\x52");
    book[2][1] = entry("y", 32767, 0, "\x8e");
    const char* dates[] = {"'69/01/01", "'68/12/31", "'00/02/29", "'23/02/29",
                           "'21/04/31", "'20/13/01", "'20/11/2",  "20/11/27",
                           "'2O/11/27", "'00/00/00"};
    for (int k = 0; k < 10; ++k) book[3][k] = entry("d", 90 - k, k, dates[k]);
    // The empty entry whatever follows its terminators, and three that
    // differ from it in one thing.
    book[4][0] = empty_entry;
    book[4][0].name[15] = 'x';
    for (int k = 1; k < 4; ++k) book[4][k] = empty_entry;
    book[4][1].score = 1;
    book[4][2].time = 86398;
    book[4][3].name[1] = '[';
    dir.write("a.scr", score_file_bytes_of(book));
  }

  // What tests/json_flatten.py prints for the arguments.
  static std::string python(const std::string& args, int want_status = 0) {
    // The command goes through the shell with its arguments unquoted, so paths in args must hold
    // no blank or shell character. That is also how one string can carry an option and many files.
    const std::string command = std::string("/usr/bin/python3 ") +
                                TARVO_SOURCE_DIR + "/tests/json_flatten.py " +
                                args;
    std::string lines;
    FILE* p = popen(command.c_str(), "r");
    char buf[4096];
    // Everything is read before pclose, so a long output cannot leave python blocked on a full
    // pipe or writing to a closed one.
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;)
      lines.append(buf, n);
    // A script ended by a signal counts as -1, which matches no wanted status and so fails the
    // test.
    const int status = pclose(p);
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, want_status)
        << command;
    return lines;
  }

  // The document of a run, read back strictly, validated and flattened.
  std::string flat(const run_result& r) {
    // Each call overwrites out.json, and the file stays in the directory; a test that compares
    // directory listings has to do so before it calls this.
    dir.write("out.json", r.out);
    return python(dir.file("out.json"));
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
  // Past the failure, the entries of this book whose name, play time or
  // date the games do not write are lost too.
  const std::string lost =
      "record 6 (game 1, rank 6) fails its checksum; 11 records hold their "
      "checksums but not the form the games write, the first record 11 (game "
      "2, rank 1); entries read: 58 of 70";
  dir.write("text.txt", "no scores");
  dir.write("\xff\xfe.scr", score_file_bytes_of(book));
  const run_result r =
      run_tarvo(dir.path(), {"--json", "a.scr", "old.scr", "damaged.scr",
                             "text.txt", "missing.scr", "\xff\xfe.scr"});
  // The path as given, each byte that is not UTF-8 as U+FFFD.
  std::string not_utf8 = expected("a.scr", "ok", &book);
  not_utf8.replace(0, not_utf8.find('\n'), "file fffd fffd 2e 73 63 72 ok");
  EXPECT_EQ(
      flat(r),
      expected("a.scr", "ok", &book) +
          expected("old.scr", "old_version", &old) +
          expected("damaged.scr",
                   "damaged error=" + lost +
                       "; not shown: tarvo -mt damaged.scr shows what can be "
                       "read") +
          expected("text.txt", "not_score_file") +
          expected("missing.scr", "cannot_open" + no_such_file) + not_utf8);
  EXPECT_EQ(r.err,
            "tarvo: damaged.scr: " + lost +
                "; not shown: tarvo -mt damaged.scr shows what can be read\n"
                "tarvo: missing.scr: " +
                error_text(ENOENT) + "\n");
  EXPECT_EQ(r.status, 1);
}

TEST_F(Json, OneGameEmptyTablesAndTheStatusOfARunThatShowedAll) {
  score_book empty;
  fill_with_empty(empty);
  dir.write("empty.scr", score_file_bytes_of(empty));
  // Options stand between and after the files here, and -n3 and --json still hold for the file
  // named before them.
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
  // The exact opening and closing bytes are pinned because other tests cut and extend documents at
  // these places.
  EXPECT_TRUE(r.out.starts_with("{\"files\": [\n"));
  EXPECT_TRUE(r.out.ends_with("\n]}\n"));
}

TEST_F(Json, ThirtyTwoFilesAtMostWithTheNotice) {
  std::vector<std::string> args = {"--json"};
  std::string want;
  for (int i = 0; i < 33; ++i) {
    args.push_back("f" + std::to_string(i));
    dir.write(args.back(), dir.read("a.scr"));
    // Names run from f0, so the thirty-second file is f31 and f32 is the first one left out. The
    // -n1 added later keeps each expected entry to one game.
    if (i < 32) want += expected(args.back(), "ok", &book, 1);
  }
  args.push_back("-n1");
  const run_result r = run_tarvo(dir.path(), args);
  EXPECT_EQ(flat(r), want);
  EXPECT_EQ(r.err, std::string(texts::too_many_files.sjis) +
                       "\ntarvo: 1 file left out, from f32 on; show them in a "
                       "second run\n");
  // Leaving a file out is enough for status 1, though all 32 documents shown are "ok".
  EXPECT_EQ(r.status, 1);
}

TEST_F(Json, HelpAndVersionOnStandardOutput) {
  run_result r = run_tarvo(dir.path(), {"a.scr", "--help"});
  EXPECT_EQ(r.out, help_text(text_form::sjis));
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
  r = run_tarvo(dir.path(), {"--version", "a.scr"});
  EXPECT_TRUE(r.out.starts_with("tarvo 1.40\n")) << r.out;
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 2);
  EXPECT_EQ(r.status, 0);
  // Any other option is refused, the usage text after the line that names
  // it.
  r = run_tarvo(dir.path(), {"--jsonx", "a.scr"});
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "tarvo: unknown option --jsonx; did you mean --json?\n" +
                       (message_text(try_help_text()) + "\n") + usage_text());
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(run_tarvo(dir.path(), {"--help"}, {}, "/dev/full").status, 1);
  // A trailing "--" ends the options; only no file at all is the usage case.
  r = run_tarvo(dir.path(), {"-n1", "a.scr", "--"});
  EXPECT_EQ(r.out, run_tarvo(dir.path(), {"-n1", "a.scr"}).out);
  EXPECT_EQ(r.status, 0);
  r = run_tarvo(dir.path(), {"-n1", "--"});
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, usage_text());
}

// The dry run of a merge as data: the same files read, the same result as
// the merge writes, and nothing written.
class MergeJson : public Json {
 protected:
  void SetUp() override {
    Json::SetUp();
    // The skip in Json::SetUp ended only that call; without this check the lines below would work
    // on a book that was never filled.
    if (IsSkipped()) return;
    // The target alone has what -mn and -mu take out.
    book[5][4] = book[5][1];
    book[5][4].score = 10;
    book[6][2] = entry(sjis("名無しの権兵衛"), 897, 1);
    dir.write("a.scr", score_file_bytes_of(book));
    other = sample_book("q");
    // Raises ranks 1, 3, 5, 7 and 9 of every game by five points, before the two entries below are
    // put in by hand.
    for (game_table& t : other)
      for (int k = 0; k < 10; k += 2) t[k].score += 5;
    other[2][0] = entry(sjis("名無しの権兵衛"), 900, 1);
    other[2][1] = book[2][3];  // in both: kept once
    dir.write("b.scr", score_file_bytes_of(other));
  }

  // What a merge that writes puts into a copy of the target.
  score_book written(const std::string& flags,
                     const std::vector<std::string>& sources, int game = 0) {
    // Works on a copy of a.scr, so the target of the dry run stays as it was. The copy is made
    // anew on each call, which lets one test call this with several flags; the first file after
    // the flags is the target.
    dir.write("copy.scr", dir.read("a.scr"));
    std::vector<std::string> args = {flags, "copy.scr"};
    if (game != 0) args.push_back("-n" + std::to_string(game));
    args.insert(args.end(), sources.begin(), sources.end());
    // Status 0 is demanded, so this suits only sources that can be read in full.
    EXPECT_EQ(run_tarvo(dir.path(), args).status, 0);
    return book_of(dir.read("copy.scr"));
  }

  score_book other;
};

TEST_F(MergeJson, TheResultTheMergeWritesWithItsSources) {
  // Each pair holds the flags of a dry run and those of the writing merge it must agree with, in
  // lower and upper case and in different orders.
  const std::pair<const char*, const char*> runs[] = {
      {"-mt", "-m"}, {"-mnut", "-mnu"}, {"-mTU", "-mU"}};
  for (const auto& [flags, writes] : runs) {
    const score_book result = written(writes, {"b.scr"});
    // Taken after written(), which creates copy.scr, and compared before flat(), which writes
    // out.json; in another order the test's own files would look like traces of the dry run.
    const std::vector<std::string> before = dir.names();
    const run_result r =
        run_tarvo(dir.path(), {flags, "a.scr", "--json", "b.scr"});
    EXPECT_EQ(dir.names(), before);
    // The merged tables come first, under the name of the target. The target then appears again as
    // the first of the sources.
    EXPECT_EQ(flat(r), expected("a.scr", "merged", &result) +
                           expected("a.scr", "ok", nullptr, 0, "source") +
                           expected("b.scr", "ok", nullptr, 0, "source"))
        << flags;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
  }
  EXPECT_EQ(book_of(dir.read("a.scr")), book);
  // -n: only that game is merged and shown; UTF-8 whatever the locale.
  const score_book result = written("-mu", {"b.scr"}, 3);
  const std::vector<std::string> args = {"-n3", "-mut", "a.scr", "b.scr",
                                         "--json"};
  const run_result r = run_tarvo(dir.path(), args);
  EXPECT_EQ(flat(r), expected("a.scr", "merged", &result, 3) +
                         expected("a.scr", "ok", nullptr, 0, "source") +
                         expected("b.scr", "ok", nullptr, 0, "source"));
  EXPECT_EQ(run_tarvo(dir.path(), args, {}, "", {{"LC_ALL", "C.UTF-8"}}).out,
            r.out);
}

TEST_F(MergeJson, EverySourceStatusAndTheReasonsAndStatusOfMt) {
  std::string damaged = score_file_bytes_of(other);
  damaged[5 * 32 + 3] ^= 1;
  dir.write("damaged.scr", damaged);
  dir.write("old.scr", score_file_bytes_of(other).substr(0, 3 * 320));
  dir.write("text.txt", "no scores");
  const std::vector<std::string> files = {"new.scr", "b.scr",    "damaged.scr",
                                          "old.scr", "text.txt", "none.scr"};
  // A missing target is merged as empty, as the merge creates it.
  std::vector<std::string> args = {"-mn", "copy.scr"};
  args.insert(args.end(), files.begin() + 1, files.end());
  run_tarvo(dir.path(), args);
  const score_book result = book_of(dir.read("copy.scr"));

  args = {"-mtn", "--json"};
  args.insert(args.end(), files.begin(), files.end());
  const run_result r = run_tarvo(dir.path(), args);
  EXPECT_EQ(flat(r),
            expected("new.scr", "merged", &result) +
                expected("new.scr", "missing", nullptr, 0, "source") +
                expected("b.scr", "ok", nullptr, 0, "source") +
                expected("damaged.scr",
                         "damaged error=record 6 (game 1, rank 6) fails its "
                         "checksum; entries read: 69 of 70; merged as far as "
                         "read",
                         nullptr, 0, "source") +
                expected("old.scr", "old_version", nullptr, 0, "source") +
                expected("text.txt", "not_score_file", nullptr, 0, "source") +
                expected("none.scr", "cannot_open" + no_such_file, nullptr, 0,
                         "source"));
  EXPECT_FALSE(dir.exists("new.scr"));
  // Standard error and the exit status are those of -mt.
  args.erase(args.begin() + 1);
  const run_result mt = run_tarvo(dir.path(), args);
  EXPECT_EQ(r.err, mt.err);
  EXPECT_EQ(r.err,
            "tarvo: damaged.scr: record 6 (game 1, rank 6) fails its checksum; "
            "entries read: 69 of 70; merged as far as read\n"
            "tarvo: none.scr: " +
                error_text(ENOENT) + "\n");
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(mt.status, 3);
}

TEST_F(MergeJson, ARefusedTargetEndsTheSourcesAndTheRun) {
  // A directory in the target's place makes the opening fail with EISDIR, a cannot_open that does
  // not come from a missing file.
  ASSERT_EQ(mkdir(dir.file("sub").c_str(), 0755), 0);
  dir.write("text.txt", "no scores");
  for (const char* target : {"text.txt", "sub"}) {
    const run_result r =
        run_tarvo(dir.path(), {"-mt", target, "b.scr", "none.scr", "--json"});
    const std::string status = std::string(target) == "sub"
                                   ? "cannot_open error=" + error_text(EISDIR)
                                   : "not_score_file";
    // The target is the only source listed: the run stops there, so neither b.scr nor the absent
    // none.scr is mentioned, and there is no "merged" entry.
    EXPECT_EQ(flat(r), expected(target, status, nullptr, 0, "source"));
    // The list of files is empty but still present, and the comma shows that another key follows
    // it.
    EXPECT_TRUE(r.out.starts_with("{\"files\": [\n],")) << r.out;
    EXPECT_EQ(r.err, run_tarvo(dir.path(), {"-mt", target, "b.scr"}).err);
    EXPECT_EQ(r.status, 1);
  }
  EXPECT_EQ(dir.read("text.txt"), "no scores");
}

TEST_F(MergeJson, ThirtyTwoFilesAtMostWithTheNotice) {
  std::vector<std::string> args = {"-mt", "--json"};
  std::string sources;
  for (int i = 0; i < 33; ++i) {
    args.push_back("f" + std::to_string(i));
    // Even names are copies of a.scr and odd ones of b.scr. An entry found in several files is
    // kept once, so merging 32 of them must equal merging f0 with f1, which is what written() does
    // below.
    dir.write(args.back(), dir.read(i % 2 == 0 ? "a.scr" : "b.scr"));
    if (i < 32) sources += expected(args.back(), "ok", nullptr, 0, "source");
  }
  const score_book result = written("-m", {"f1"}, 1);
  args.push_back("-n1");
  const run_result r = run_tarvo(dir.path(), args);
  EXPECT_EQ(flat(r), expected("f0", "merged", &result, 1) + sources);
  EXPECT_EQ(r.err, std::string(texts::too_many_files.sjis) +
                       "\ntarvo: 1 file left out, from f32 on; merge them in a "
                       "second run\n");
  EXPECT_EQ(r.status, 3);
}

// A merge that writes, as data: the dry run's document, and what became
// of the target.
TEST_F(MergeJson, AMergeThatWritesTellsWhatItDid) {
  dir.write("t.scr", dir.read("a.scr"));
  const std::string dry =
      run_tarvo(dir.path(), {"-mt", "--json", "t.scr", "b.scr"}).out;
  ASSERT_TRUE(dry.ends_with("\n]}\n"));
  const std::string body = dry.substr(0, dry.size() - 2);
  const score_book result = written("-m", {"b.scr"});
  run_result r = run_tarvo(dir.path(), {"-m", "--json", "t.scr", "b.scr"});
  EXPECT_EQ(r.out, body + ",\n \"written\": true, \"changed\": true}\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(book_of(dir.read("t.scr")), result);
  dir.write("out.json", r.out);
  EXPECT_NE(python("--origins " + dir.file("out.json"))
                .find("written true changed true\n"),
            std::string::npos);

  // Again: nothing changes, and nothing is written.
  struct stat before {};
  ASSERT_EQ(stat(dir.file("t.scr").c_str(), &before), 0);
  r = run_tarvo(dir.path(), {"-m", "--json", "t.scr", "b.scr"});
  EXPECT_TRUE(r.out.ends_with("\"written\": false, \"changed\": false}\n"))
      << r.out;
  EXPECT_EQ(r.status, 0);
  struct stat after {};
  ASSERT_EQ(stat(dir.file("t.scr").c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);

  // Not written: a refused target, and one whose lock another run holds.
  dir.write("text.txt", "no scores");
  // Held as a writer holds it: a write lock on the file.
  const int held = open(dir.file("t.scr").c_str(), O_RDWR);
  ASSERT_NE(held, -1);
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  ASSERT_EQ(fcntl(held, F_SETLK, &whole), 0);
  const std::string waited =
      "another write (merge, import or edit) or a read holds the lock, and "
      "--wait=0 does not wait, so nothing was written";
  const struct {
    const char* target;
    std::string flat;
  } refused[] = {
      {"text.txt",
       "source 74 65 78 74 2e 74 78 74 not_score_file\n"
       "written false changed false error=not_score_file\n"},
      {"t.scr", "source 74 2e 73 63 72 cannot_open error=" + waited +
                    "\nwritten false changed false error=" + waited + "\n"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.target);
    r = run_tarvo(dir.path(), {"-mn", "--wait=0", "--json", c.target, "b.scr"});
    EXPECT_EQ(r.status, 1);
    dir.write("out.json", r.out);
    EXPECT_EQ(python("--origins " + dir.file("out.json")), c.flat);
  }
  close(held);
  EXPECT_EQ(dir.read("text.txt"), "no scores");
  EXPECT_EQ(book_of(dir.read("t.scr")), result);
  // A write that fails says why.
  if (access("/usr/bin/strace", X_OK) == 0) {
    r = run_tarvo(dir.path(), {"-mn", "--json", "t.scr", "b.scr"},
                  {"/usr/bin/strace", "-f", "-qq", "-o", "/dev/null", "-e",
                   "trace=fsync", "-e", "inject=fsync:error=EIO"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(
        r.out.ends_with("\"written\": false, \"changed\": true, "
                        "\"error\": \"" +
                        error_text(EIO) + "\"}\n"))
        << r.out;
    EXPECT_EQ(book_of(dir.read("t.scr")), result);
  }
  // After "--" it is a file.
  EXPECT_EQ(run_tarvo(dir.path(), {"-n1", "--", "--json"}).status, 1);
}

// Where each entry of the result came from, and what left the target.
TEST_F(MergeJson, EachEntrysSourceAndWhatWasDropped) {
  score_book t;
  fill_with_empty(t);
  // Fills game 1 of the target with t0 to t9, scores 90 down to 81. With no free rank, one better
  // entry from a source must push out the last.
  for (int r = 0; r < 10; ++r)
    t[0][r] = entry("t" + std::to_string(r), 90 - r, 1);
  score_book s;
  fill_with_empty(s);
  s[0][0] = entry("s0", 95, 1);
  s[0][1] = t[0][3];  // the target has it too
  dir.write("t.scr", score_file_bytes_of(t));
  dir.write("s.scr", score_file_bytes_of(s));
  // A second copy of the source: s0 is then in two files, and its origin must be the first of
  // them, s.scr.
  dir.write("s2.scr", score_file_bytes_of(s));
  const run_result r = run_tarvo(
      dir.path(), {"-mt", "-n1", "--json", "t.scr", "s.scr", "s2.scr"});
  dir.write("out.json", r.out);
  const std::string lines = python("--origins " + dir.file("out.json"));
  std::string origins;
  std::string dropped;
  // Each piece keeps its newline, so the lines picked out join into a text that can be compared
  // whole.
  for (std::size_t at = 0; at < lines.size();) {
    const std::size_t end = lines.find('\n', at) + 1;
    const std::string line = lines.substr(at, end - at);
    if (line.starts_with("origin ")) origins += line;
    if (line.starts_with("dropped ")) dropped += line;
    at = end;
  }
  const std::string target = "74 2e 73 63 72";
  // s0 with 95 points takes rank 1 and t0 to t8 move down to ranks 2 to 10. t3, at rank 5, counts
  // as kept from the target although both sources hold it too.
  std::string want = "origin 1 73 2e 73 63 72 new\n";
  for (int k = 2; k <= 10; ++k)
    want += "origin " + std::to_string(k) + " " + target + " kept\n";
  EXPECT_EQ(origins, want);
  // The dropped entry is t9 ("74 39"), with its old rank 10, its score 81 and its time of one
  // second.
  EXPECT_EQ(dropped,
            "dropped 10 74 39 81 1 00:00:01 27 32 36 2f 31 32 2f 32 30 "
            "2026-12-20\n");
}

// Documents broken on purpose, one fault each: the schema rejects every one.
TEST_F(MergeJson, TheSchemaRejectsBrokenDocuments) {
  dir.write("old.scr", score_file_bytes_of(book).substr(0, 2 * 320));
  const std::string display =
      run_tarvo(dir.path(), {"--json", "a.scr", "old.scr", "none.scr"}).out;
  const std::string merge =
      run_tarvo(dir.path(), {"-mt", "--json", "new.scr", "a.scr", "none.scr"})
          .out;
  const std::string writes =
      run_tarvo(dir.path(), {"-m", "--json", "new.scr", "a.scr"}).out;
  struct broken {
    const char* what;
    const std::string& document;
    std::string from;
    std::string to;
  };
  const broken cases[] = {
      {"score too high", display, "\"score\": 702", "\"score\": 32768"},
      {"score too low", display, "\"score\": -32768", "\"score\": -32769"},
      {"score as text", display, "\"score\": 702", "\"score\": \"702\""},
      {"negative seconds", display, "\"seconds\": 1653", "\"seconds\": -1"},
      {"seconds too many", display, "\"seconds\": 16777215",
       "\"seconds\": 16777216"},
      {"rank 11", display, "\"rank\": 10", "\"rank\": 11"},
      {"game 8", display, "\"game\": 7", "\"game\": 8"},
      {"a bad time", display, "\"time\": \"00:27:33\"",
       "\"time\": \"00:60:33\""},
      {"an unknown status", display, "\"status\": \"old_version\"",
       "\"status\": \"old\""},
      {"games of a damaged file", display, "\"status\": \"old_version\"",
       "\"status\": \"damaged\""},
      {"no error for cannot_open", display,
       ", \"error\": \"" + error_text(ENOENT) + "\"", ""},
      {"an error for ok", display, "\"status\": \"ok\"",
       "\"status\": \"ok\", \"error\": \"x\""},
      {"a key too many", display, "\"rank\": 1,",
       "\"rank\": 1, \"best\": true,"},
      {"no date_iso", display, ", \"date_iso\": \"2020-11-27\"", ""},
      {"no real day", display, "\"2020-11-27\"", "\"2020-11-31\""},
      {"a date_iso out of %y", display, "\"2020-11-27\"", "\"2070-11-27\""},
      {"vacant false", display, "\"vacant\": true", "\"vacant\": false"},
      {"name_bytes in capitals", display, "\"fa4aed40\"", "\"FA4AED40\""},
      {"name_bytes with a NUL", display, "\"fa4aed40\"", "\"fa4aed4000\""},
      {"name_bytes of half a byte", display, "\"fa4aed40\"", "\"fa4aed4\""},
      {"date_bytes of ten bytes", display, "\"fa5b\"",
       "\"fa5b4142434445464748\""},
      {"an empty entry not vacant", display, ", \"vacant\": true", ""},
      {"vacant on a result", display, "\"2020-11-27\"",
       "\"2020-11-27\", \"vacant\": true"},
      {"a key beside files", display, "{\"files\": [",
       "{\"x\": 1, \"files\": ["},
      {"the merged status", merge, "\"merged\"", "\"ok\""},
      {"merged on a source", merge, "\"missing\"", "\"merged\""},
      {"no sources", merge, "\"sources\"", "\"source\""},
      {"games on a source", merge, "\"status\": \"missing\"",
       "\"status\": \"missing\", \"games\": []"},
      {"no new on a result", merge, ", \"new\": true", ""},
      {"new as text", merge, "\"new\": true", "\"new\": \"yes\""},
      {"a source on an empty slot", merge, ", \"vacant\": true",
       ", \"vacant\": true, \"source\": \"a.scr\""},
      {"no dropped", merge, ",\n      \"dropped\": []", ""},
      {"a key too many in a merged entry", merge, "\"new\": true",
       "\"new\": true, \"best\": true"},
      {"written without changed", writes, ", \"changed\": true", ""},
      {"written as text", writes, "\"written\": true", "\"written\": \"yes\""},
      {"an empty error", writes, "\"changed\": true",
       "\"changed\": true, \"error\": \"\""},
      {"written in a display", display, "\n]}\n",
       "\n], \"written\": true, \"changed\": true}\n"},
  };
  std::string paths;
  std::string want;
  int i = 0;
  for (const broken& c : cases) {
    std::string doc = c.document;
    const std::size_t at = doc.find(c.from);
    ASSERT_NE(at, std::string::npos) << c.what;
    doc.replace(at, c.from.size(), c.to);
    const std::string name = "broken" + std::to_string(i++) + ".json";
    dir.write(name, doc);
    paths += " " + dir.file(name);
  }
  dir.write("display.json", display);
  dir.write("merge.json", merge);
  dir.write("writes.json", writes);
  const std::string verdicts =
      python("--check " + dir.file("display.json") + " " +
             dir.file("merge.json") + " " + dir.file("writes.json") + paths);
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < verdicts.size();) {
    const std::size_t end = verdicts.find('\n', at);
    lines.push_back(verdicts.substr(at, end - at));
    at = end + 1;
  }
  ASSERT_EQ(lines.size(), std::size(cases) + 3) << verdicts;
  EXPECT_EQ(lines[0], "valid");
  EXPECT_EQ(lines[1], "valid");
  EXPECT_EQ(lines[2], "valid");
  for (std::size_t k = 0; k < std::size(cases); ++k)
    EXPECT_TRUE(lines[k + 3].starts_with("invalid: ")) << cases[k].what;
}

}  // namespace
