// --import end to end: documents --json wrote come back byte for byte, the
// edits scripts make with jq land where they should, a document at fault
// is told and leaves the target as it was, and the refused command lines
// read nothing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "cli/options.h"
#include "run_tarvo.h"
#include "score/record.h"
#include "text/sjis_texts.h"

namespace {

using strings = std::vector<std::string>;
using namespace std::string_literals;

const std::string updated = std::string(texts::updating.sjis) + "\n";
const std::string done = std::string(texts::done.sjis) + "\n";
const std::string not_written = std::string(texts::cannot_write.sjis) + "\n";

std::string sjis(const char* utf8) {
  return iconv_bytes(utf8, "UTF-8", "CP932");
}

class Import : public ::testing::Test {
 protected:
  void SetUp() override {
    if (access("/usr/bin/jq", X_OK) != 0) GTEST_SKIP() << "no jq";
    book = sample_book("p");
    // Game 3 ends with two empty entries.
    book[2][8] = empty_entry;
    book[2][9] = empty_entry;
    dir.write("t.scr", score_file_bytes_of(book));
  }

  // Runs the shell pipeline `script` in the directory, tarvo being "$T".
  run_result pipeline(const std::string& script,
                      const environment& env = {{"LC_ALL", "C"}}) const {
    return run_tarvo(dir.path(), {}, {"/bin/sh", "-c", "T=\"$0\"; " + script},
                     "", env);
  }

  // tarvo --json FILE | jq FILTER | tarvo --import - [OPTIONS] FILE
  run_result edit(const std::string& filter, const std::string& options = "",
                  const std::string& file = "t.scr") const {
    return pipeline("\"$T\" --json t.scr | jq '" + filter +
                    "' | \"$T\" --import - " + options + " " + file);
  }

  score_book now(const std::string& file = "t.scr") const {
    return book_of(dir.read(file));
  }

  scratch_dir dir;
  score_book book;
};

struct timespec modified(const std::string& path, ino_t& inode) {
  struct stat st {};
  EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
  inode = st.st_ino;
  return st.st_mtim;
}

TEST_F(Import, AnUnchangedRoundTripWritesNothing) {
  // Every class of stored byte, empty entries last; game 5 in an order the
  // merge would change.
  fill_with_empty(book);
  const std::string katakana = sjis("ｶﾀｶﾅ名前");
  const std::string_view names[] = {
      katakana,                               // half-width katakana
      "a\x85\x40z\xeb\x40",                   // unmapped pairs
      "\xf0\x40\xf9\xfc",                     // the user-defined area
      std::string_view("ab\x8e\0xy\x01", 7),  // a lead byte at the end,
                                              // bytes after the terminator
      "0123456789ABCDEF",                     // 16 bytes
      "0123456789ABCDE\x8e",                  // and a lead byte last
      "\xed\x40\xfa\x5c\x81\x5f",             // NEC, IBM rows; 0x5C trail
      "\x01\x1b[31m\x7f",                     // control bytes
      std::string_view("\0old", 4),           // an empty stored name
  };
  for (int k = 0; k < 9; ++k)
    book[0][k] = entry(names[k], 900 - 10 * k, 100 + k, "'26/12/20");
  book[1][0] = entry("x", 32767, 0, "\x8e");
  book[1][1] = entry("y", 5, 16777215, std::string_view("'2\0\xb1\x85\x40", 6));
  book[1][2] = entry("z", -32768, 7, "\x80\xa0\xfd\xfe\xff\"\\/a");
  book[4] = sample_book("q")[4];
  std::swap(book[4][0], book[4][9]);
  const std::string file = file_with_own_keys(book);
  dir.write("t.scr", file);
  const struct timespec old_time = {1000000000, 0};
  const struct timespec times[2] = {old_time, old_time};
  ASSERT_EQ(utimensat(AT_FDCWD, dir.file("t.scr").c_str(), times, 0), 0);
  ino_t inode = 0;
  modified(dir.file("t.scr"), inode);
  const run_result json = run_tarvo(dir.path(), {"--json", "t.scr"});
  dir.write("d.json", json.out);
  run_result r = run_tarvo(dir.path(), {"--import", "d.json", "t.scr"});
  EXPECT_EQ(r.out, "t.scr" + updated + done);
  EXPECT_EQ(r.err, "tarvo: t.scr: no changes\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(dir.read("t.scr"), file);
  ino_t now_inode = 0;
  EXPECT_EQ(modified(dir.file("t.scr"), now_inode).tv_sec, old_time.tv_sec);
  EXPECT_EQ(now_inode, inode);
  EXPECT_EQ(dir.names(), (strings{"d.json", "t.scr"}));
  // Through jq, and with what later documents add: date_iso, vacant, an
  // error of the file, the sources of a merge, where its entries came from,
  // what it dropped and what it wrote.
  r = edit(
      ".sources = [{\"path\": \"t.scr\", \"status\": \"ok\"}]"
      " | .written = true | .changed = false"
      " | .files[0].games[].dropped = [.files[0].games[0].ranking[0]]"
      " | .files[0].games[].ranking[] |= (.source = \"t.scr\" | .new = true)"
      " | .files[0].error = null"
      " | .files[0].games[].ranking[] |= (del(.date_iso)"
      " | if .name == \" (誰でもない) \" then .vacant = true else . end)");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "tarvo: t.scr: no changes\n");
  EXPECT_EQ(dir.read("t.scr"), file);
  // A change to game 5 writes game 5 anew, in merge order; the others keep
  // their records, key bytes and all.
  r = edit(".files[0].games[4].ranking[0].score = 32000");
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string now_file = dir.read("t.scr");
  ASSERT_EQ(now_file.size(), file.size());
  EXPECT_EQ(now_file.substr(0, 4 * 320), file.substr(0, 4 * 320));
  EXPECT_NE(now_file.substr(4 * 320, 320), file.substr(4 * 320, 320));
  EXPECT_EQ(now_file.substr(5 * 320), file.substr(5 * 320));
  EXPECT_EQ(now()[4][0].score, 32000);
}

TEST_F(Import, TheEditsScriptsMake) {
  struct edit_case {
    const char* filter;
    const char* options;
    void (*want)(score_book&);
  };
  const edit_case cases[] = {
      // Rename a player everywhere.
      {"(.files[0].games[].ranking[] | select(.name == \"p3\") | .name)"
       " = \"ピー3\"",
       "",
       [](score_book& b) {
         for (game_table& t : b)
           for (score_entry& e : t)
             if (field_text(e.name) == "p3")
               e = entry(sjis("ピー3"), e.score, e.time, field_text(e.date));
       }},
      // Drop every result under 890 points: the games fill with empty ones.
      {".files[0].games[].ranking |= map(select(.score >= 890))", "",
       [](score_book& b) {
         for (game_table& t : b) {
           auto end =
               std::remove_if(t.begin(), t.end(), [](const score_entry& e) {
                 return e.score < 890 || e == empty_entry;
               });
           std::fill(end, t.end(), empty_entry);
         }
       }},
      // A better score moves the entry up.
      {".files[0].games[0].ranking[4].score = 999", "",
       [](score_book& b) {
         b[0][4].score = 999;
         std::rotate(b[0].begin(), b[0].begin() + 4, b[0].begin() + 5);
       }},
      // Empty a game; add a result where game 3 shows placeholders.
      {".files[0].games[4].ranking = [] | .files[0].games[2].ranking +="
       " [{\"name\": \"新人\", \"score\": 1, \"seconds\": 30, \"date\": "
       "\"26/12/24\"}]",
       "",
       [](score_book& b) {
         b[4].fill(empty_entry);
         b[2][8] = entry(sjis("新人"), 1, 30, "26/12/24");
       }},
      // With -n3 only game 3 changes.
      {".files[0].games[].ranking[0].score = 0", "-n3",
       [](score_book& b) {
         b[2][0].score = 0;
         std::rotate(b[2].begin(), b[2].begin() + 1, b[2].begin() + 8);
       }},
  };
  const std::string file = dir.read("t.scr");
  for (const edit_case& c : cases) {
    dir.write("t.scr", file);
    const run_result r = edit(c.filter, c.options);
    SCOPED_TRACE(c.filter);
    EXPECT_EQ(r.out, "t.scr" + updated + done);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
    score_book want = book;
    c.want(want);
    const score_book got = now();
    for (int g = 0; g < 7; ++g)
      for (int k = 0; k < 10; ++k)
        EXPECT_TRUE(got[g][k] == want[g][k]) << g << " " << k;
  }
}

// Names and dates stored in a form the import would not write from their
// text come back as they were: through a merge's dry run, jq and an import
// into another file, after which a sync merge with the source finds each
// entry there and adds none but the one renamed on the way, which is stored
// as its new text says.
TEST_F(Import, StoredByteFormsComeBackAndASyncMergeBreedsNoCopy) {
  struct form {
    std::string_view name, date;
  };
  const form forms[] = {
      // Ⅰ纊 by the IBM and the NEC-selected code; the import writes it as
      // 87 54 FA 5C, the next one.
      {"\xfa\x4a\xed\x40", "'26/12/20"},
      {"\x87\x54\xfa\x5c", "'26/12/20"},
      {"\xed\x40\xfa\x5b", "\xfa\x5b"},  // 纊∵, NEC-selected and IBM
      {"ab\x8e", "'26/12/2\x8e"},        // a lead byte alone
      {"\x85\x40", "\x80"},              // bytes CP932 does not map
      {"\x01\x1b", "x"},                 // control bytes
      {"\xfa\x4a", "'26/12/20"},         // Ⅰ, IBM: renamed to Ⅱ below
  };
  constexpr int count = std::size(forms);
  score_book source;
  fill_with_empty(source);
  for (int k = 0; k < count; ++k)
    source[0][k] = entry(forms[k].name, 900 - 10 * k, 100 + k, forms[k].date);
  dir.write("b.scr", score_file_bytes_of(source));
  score_book mine;
  fill_with_empty(mine);
  mine[0][0] = entry("a", 1, 1);
  dir.write("a.scr", score_file_bytes_of(mine));

  const run_result dry =
      run_tarvo(dir.path(), {"-mt", "--json", "a.scr", "b.scr"});
  EXPECT_NE(dry.out.find("\"name\": \"Ⅰ纊\", \"name_bytes\": \"fa4aed40\""),
            std::string::npos)
      << dry.out;
  run_result r = pipeline(
      "\"$T\" -mt --json a.scr b.scr | jq '(.files[0].games[0].ranking[]"
      " | select(.name == \"Ⅰ\") | .name) = \"Ⅱ\"' | \"$T\" --import - c.scr");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  score_book want = source;
  want[0][count - 1] = entry("\x87\x55", 840, 106);  // Ⅱ as iconv writes it
  want[0][count] = mine[0][0];
  EXPECT_TRUE(now("c.scr") == want);

  // The sync takes the renamed entry's old form back in, and nothing else;
  // once more, it finds nothing to do.
  r = run_tarvo(dir.path(), {"-m", "c.scr", "b.scr"});
  EXPECT_EQ(r.status, 0) << r.err;
  const game_table synced = now("c.scr")[0];
  const auto holds = [&](const score_entry& e) {
    return std::count_if(
        synced.begin(), synced.end(),
        [&](const score_entry& s) { return same_entry(s, e); });
  };
  for (int k = 0; k <= count; ++k) EXPECT_EQ(holds(want[0][k]), 1) << k;
  EXPECT_EQ(holds(source[0][count - 1]), 1);
  EXPECT_EQ(holds(empty_entry), rank_count - count - 2);
  const std::string file = dir.read("c.scr");
  r = run_tarvo(dir.path(), {"-m", "c.scr", "b.scr"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(dir.read("c.scr"), file);
}

TEST_F(Import, IntoAMissingTargetAndOnesToRewrite) {
  run_result r = edit(".", "-n2", "new.scr");
  EXPECT_EQ(r.out, "new.scr" + std::string(texts::creating.sjis) + "\n" + done);
  EXPECT_EQ(r.status, 0);
  score_book want;
  fill_with_empty(want);
  want[1] = book[1];
  EXPECT_TRUE(now("new.scr") == want);
  // A damaged target is kept first; an older one is rewritten whole.
  std::string damaged = score_file_bytes_of(book);
  damaged[40 * 32 + 5] ^= 1;
  dir.write("d.scr", damaged);
  r = edit(".", "", "d.scr");
  EXPECT_EQ(r.status, 3) << r.err;  // the damage left out
  EXPECT_EQ(dir.read("d.scr.bak"), damaged);
  EXPECT_EQ(dir.read("d.scr"), score_file_bytes_of(book));
  dir.write("o.scr", score_file_bytes_of(book).substr(0, 2 * 320));
  r = edit(".", "", "o.scr");
  EXPECT_EQ(r.out, "o.scr" + std::string(texts::updating.sjis) +
                       std::string(texts::old_version.sjis) + "\n" + done);
  EXPECT_EQ(dir.read("o.scr"), score_file_bytes_of(book));
  // A file that is not a score file is never written; the document is not
  // even looked at.
  dir.write("n.txt", "notes");
  dir.write("bad.json", "{");
  r = run_tarvo(dir.path(), {"--import", "bad.json", "n.txt"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(dir.read("n.txt"), "notes");
}

TEST_F(Import, ADocumentAtFaultIsToldAndTheTargetIsUntouched) {
  struct bad_case {
    const char* filter;
    const char* err;  // each line after "tarvo: -:"
  };
  // Each line with the text there quoted: standard input cannot be opened
  // at its line and column.
  const bad_case cases[] = {
      {".files[0].games[0].ranking[0].scroe = 1",
       "19:15: files[0].games[0].ranking[0].scroe (game 1, rank 1): is no key "
       "of an entry, which has name, score, seconds and date, and may have "
       "rank, time, date_iso, vacant, name_bytes and date_bytes; the text "
       "there: \"scroe\": 1\n"},
      {".files[0].games[1].ranking[2].time = \"00:00:01\"",
       "130:23: files[0].games[1].ranking[2].time (game 2, rank 3): is "
       "\"00:00:01\", but seconds 102 is \"00:01:42\": change seconds, or drop "
       "time; the text there: \"time\": \"00:00:01\",\n"},
      {".files[0].games[6].ranking[9].name = \"ゆうしょうしゃのなまえ\"",
       "672:23: files[0].games[6].ranking[9].name (game 7, rank 10): "
       "\"ゆうしょうしゃのなまえ\" is 22 bytes in Shift-JIS; a name holds at "
       "most 16; the text there: \"name\": \"ゆうしょうしゃのなまえ\",\n"},
      // Every fault is told, by place, whenever it is found.
      {".files[0].games[0].ranking[0].name = \"Zoé\" | .files += .files"
       " | .files[1].games[0].game = 9",
       "2:12: files: holds 2 files; a document to import holds exactly one; "
       "the text there: \"files\": [\n"
       "13:23: files[0].games[0].ranking[0].name (game 1, rank 1): \"Zoé\" "
       "holds U+00E9, which Shift-JIS cannot hold; the text there: \"name\": "
       "\"Zoé\",\n"},
      {".files[0].games[0].ranking[0].name = \"Zoé\""
       " | .files[0].games[1].ranking[0].score = 1.5"
       " | .files[0].games[3].game = 1",
       "13:23: files[0].games[0].ranking[0].name (game 1, rank 1): \"Zoé\" "
       "holds U+00E9, which Shift-JIS cannot hold; the text there: \"name\": "
       "\"Zoé\",\n"
       "110:24: files[0].games[1].ranking[0].score (game 2, rank 1): is 1.5, "
       "not an integer; the text there: \"score\": 1.5,\n"
       "298:19: files[0].games[3].game (game 1): game 1 is listed twice, also "
       "at files[0].games[0]; the text there: \"game\": 1,\n"},
      // More than ten results in the last game and in the first, whose
      // excess would run into the next games: none reaches a table. The
      // line is the eleventh result's.
      {".files[0].games[6].ranking += [range(1) | {name: \"AAAAAAAAAAAAAAAA\","
       " score: 1, seconds: 1, date: \"d\"}]",
       "679:13: files[0].games[6].ranking (game 7): it has 11 results; a "
       "ranking holds at most 10; the text there: {\n"},
      {".files[0].games[6].ranking += [range(2) | {name: \"AAAAAAAAAAAAAAAA\","
       " score: 1, seconds: 1, date: \"d\"}]",
       "679:13: files[0].games[6].ranking (game 7): it has 12 results; a "
       "ranking holds at most 10; the text there: {\n"},
      {".files[0].games[0].ranking += [range(61) | {name: \"AAAAAAAAAAAAAAAA\","
       " score: 1, seconds: 1, date: \"d\"}]",
       "101:13: files[0].games[0].ranking (game 1): it has 71 results; a "
       "ranking holds at most 10; the text there: {\n"},
  };
  const std::string file = dir.read("t.scr");
  for (const bad_case& c : cases) {
    const run_result r =
        pipeline("\"$T\" --json t.scr | jq '" + std::string(c.filter) +
                     "' | \"$T\" --import - t.scr",
                 {{"LC_ALL", "C.UTF-8"}});
    SCOPED_TRACE(c.filter);
    EXPECT_EQ(r.out, "t.scr(更新)\n書き込めません\n");
    std::string want;
    for (std::string_view rest = c.err; !rest.empty();) {
      const std::size_t end = rest.find('\n') + 1;
      want += "tarvo: -:" + std::string(rest.substr(0, end));
      rest.remove_prefix(end);
    }
    EXPECT_EQ(r.err, want);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(dir.read("t.scr"), file);
    EXPECT_EQ(dir.names(), (strings{"t.scr"}));
  }
  // The texts of the messages are Shift-JIS in the C locale, what it cannot
  // hold as "?"; a syntax error has its line and column.
  dir.write("d.json",
            "{\"files\": [{\"games\": [{\"game\": 1, \"ranking\": [\n"
            " {\"name\": \"ボブ😀\", \"score\": 1, \"seconds\": 1,"
            " \"date\": \"d\"}]}]}]}");
  run_result r = run_tarvo(dir.path(), {"--import", "d.json", "t.scr"});
  EXPECT_EQ(r.err,
            "tarvo: d.json:2:11: files[0].games[0].ranking[0].name (game 1, "
            "rank 1): \"" +
                sjis("ボブ") +
                "?\" holds U+1F600, which Shift-JIS cannot hold\n");
  EXPECT_EQ(r.out, "t.scr" + updated + not_written);
  // A missing target is not created for a document at fault.
  r = run_tarvo(dir.path(), {"--import", "d.json", "new.scr"});
  EXPECT_EQ(r.status, 1);
  EXPECT_FALSE(dir.exists("new.scr"));
  dir.write("d.json", "{\"files\": [\n  {\"games\": [1,]}]}");
  r = run_tarvo(dir.path(), {"--import", "d.json", "t.scr"});
  EXPECT_EQ(r.err,
            "tarvo: d.json:2:14: files[0].games[0]: is 1, not an object\n"
            "tarvo: d.json:2:15: a trailing comma: no value follows it\n");
  // More than 1 MiB is not read, and a document that cannot be read is
  // told before the target is taken.
  r = pipeline("head -c 1048577 /dev/zero | \"$T\" --import - t.scr");
  EXPECT_EQ(r.err,
            "tarvo: -: document: is more than 1 MiB (1,048,576 bytes); "
            "not read\n");
  EXPECT_EQ(r.status, 1);
  r = run_tarvo(dir.path(), {"--import", "none.json", "t.scr"});
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "tarvo: none.json: " + error_text(ENOENT) + "\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(dir.read("t.scr"), file);
}

// A text that is no JSON is told once, at the line and column an editor
// shows it at, and writes nothing: lines ended by CR LF or a CR alone, a
// byte order mark, characters of three bytes before the place.
TEST_F(Import, AFaultOfTheTextIsToldWhereItIs) {
  const std::string head =
      "{\"files\": [{\"games\": [{\"game\": 1, \"ranking\": [";
  const std::string entry =
      " {\"name\": \"ボブ\", \"score\": 1, \"seconds\": 1, \"date\": \"d\"}";
  const std::string tail = "]}]}]}";
  struct text_case {
    std::string from, to;  // in the entry
    std::string line_end;
    std::string err;  // after "tarvo: d.json:"
  };
  const text_case cases[] = {
      {"1,", "01,", "\r\n", "2:26: a number has no leading zero in JSON\n"},
      {"1,", "01,", "\r", "2:26: a number has no leading zero in JSON\n"},
      {"1,", "01,", "\n\n", "3:26: a number has no leading zero in JSON\n"},
      {"ボブ", "ボ\0ブ"s, "\r\n",
       "2:13: a NUL byte, which a JSON text cannot hold\n"},
      {"ボブ", "ボ\xc0\xafブ", "\n", "2:13: the byte \\xC0 is not UTF-8\n"},
      {"ボブ", "ボ\xed\xa0\x80ブ", "\n", "2:13: the byte \\xED is not UTF-8\n"},
      {"ボブ", "\\ud800ブ", "\n",
       "2:12: \\ud800 is the first half of a surrogate pair, without the "
       "second\n"},
      {"\"d\"}", "\"d\"},", "\r\n",
       "2:55: a trailing comma: no value follows it\n"},
      {"\"seconds\": 1", "\"seconds\": tru", "\n",
       "2:40: \"tru\" is no value of JSON: a text is written in double "
       "quotes, and only true, false and null are bare words\n"},
  };
  const std::string file = dir.read("t.scr");
  for (const text_case& c : cases) {
    std::string e = entry;
    e.replace(e.find(c.from), c.from.size(), c.to);
    const std::string doc =
        "\xef\xbb\xbf" + head + c.line_end + e + c.line_end + tail;
    dir.write("d.json", doc);
    SCOPED_TRACE(doc);
    for (const char* target : {"t.scr", "new.scr"}) {
      const run_result r = run_tarvo(dir.path(), {"--import", "d.json", target},
                                     {}, "", {{"LC_ALL", "C.UTF-8"}});
      EXPECT_EQ(r.err, "tarvo: d.json:" + c.err);
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(dir.read("t.scr"), file);
      EXPECT_EQ(dir.names(), (strings{"d.json", "t.scr"}));
    }
  }
  // Nested past the limit: a fault, not a crash.
  const std::string deep = "{\"files\": [{\"games\": []}], \"x\": ";
  dir.write("d.json", deep + std::string(1000, '[') + "}");
  const run_result r = run_tarvo(dir.path(), {"--import", "d.json", "t.scr"});
  EXPECT_EQ(r.err, "tarvo: d.json:1:" + std::to_string(deep.size() + 64) +
                       ": objects and arrays nest more than 64 deep\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(dir.read("t.scr"), file);
}

TEST_F(Import, RefusedCommandLinesReadNothing) {
  dir.write("d.json", "{");
  const std::string file = dir.read("t.scr");
  const std::pair<strings, const char*> cases[] = {
      {{"--import"}, "needs a document: --import DOC, - for standard input"},
      {{"t.scr", "--import="},
       "needs a document: --import DOC, - for standard "
       "input"},
      {{"--import", "d.json", "-mt", "t.scr"},
       "writes the document's rankings; it does not go with -m"},
      {{"--json", "--import=d.json", "t.scr"},
       "writes the document's rankings; it does not go with --json"},
      {{"--import", "d.json", "t.scr", "new.scr"},
       "writes one score file: give exactly one"},
      // Standard input is not a terminal: the "-" was likely forgotten.
      {{"--import", "d.json"},
       "took d.json as the document, so no score file is left to write it "
       "into; to read standard input into d.json: tarvo --import - d.json"},
      {{"--import", "d.json", "--import", "d.json", "t.scr"},
       "is given twice; it reads one document"},
  };
  for (const auto& [args, why] : cases) {
    const run_result r = run_tarvo(dir.path(), args);
    EXPECT_EQ(r.out, "");
    // An --import that cannot be read is shown the way to the help, as an
    // option tarvo does not know.
    const bool slip = std::string(why).starts_with("needs");
    EXPECT_EQ(r.err,
              "tarvo: --import " + std::string(why) + "\n" +
                  (slip ? (message_text(try_help_text()) + "\n") + usage_text()
                        : std::string()));
    EXPECT_EQ(r.status, 2);
  }
  EXPECT_EQ(dir.read("t.scr"), file);
  EXPECT_EQ(dir.names(), (strings{"d.json", "t.scr"}));
}

}  // namespace
