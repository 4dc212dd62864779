// The command line as the program sees it: its own wildcard expansion and
// argument splitting, end to end.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "expansion/setargs.h"
#include "expansion/utf8_pattern.h"
#include "platform/command_text.h"
#include "platform/directory_search.h"
#include "run_tarvo.h"
#include "text/sjis_texts.h"

namespace {

using strings = std::vector<std::string>;

// The arguments one argument expands to in `dir`, in the C locale's form or
// the UTF-8 one, as start-up builds them, the directory's path taken off.
strings expanded(const scratch_dir& dir, const std::string& arg,
                 text_form form) {
  // The pattern is made absolute, so the expansion does not depend on the directory the test runs
  // in. With the directory at /tmp/s and the argument a*, the search gets /tmp/s/a*, and a match
  // /tmp/s/a.scr is handed back as a.scr.
  const std::string prefix = dir.path() + "/";
  const std::string full = prefix + arg;
  const char* argv[] = {"tarvo", full.c_str()};
  // The form picks how names are compared: by bytes for the C locale, by characters for UTF-8. It
  // is the only thing that differs between the two expectations of a case.
  platform::posix_directory_search search(name_rule_of(form));
  const arg_list list =
      setargv(platform::command_text(2, argv), search, "tarvo", 3);
  strings out;
  // Entry 0 is the program name, so the arguments start at 1.
  for (int i = 1; i < list.arg_count; ++i) {
    const std::string_view a = list.arg_vector[i];
    // The view points into the list, so the bytes are copied out before the list goes away. An
    // argument without the prefix is kept whole, and so shows up as a mismatch.
    out.emplace_back(a.starts_with(prefix) ? a.substr(prefix.size()) : a);
  }
  return out;
}

// mkdir makes one level only, so a parent must be listed before its children. A failed assertion
// leaves this helper but not the test that called it.
void make_dirs(const scratch_dir& dir, const strings& paths) {
  for (const std::string& p : paths)
    ASSERT_EQ(mkdir(dir.file(p).c_str(), 0755), 0) << p;
}

// Only the names matter to the expansion, so every file holds the same byte. Directories in the
// paths are made by make_dirs beforehand.
void make_files(const scratch_dir& dir, const strings& paths) {
  for (const std::string& p : paths) dir.write(p, "x");
}

// A pattern that matches nothing is expected back as it was typed, so such a case lists the
// pattern itself as its result.
struct expansion_case {
  std::string pattern;
  strings in_c;     // LC_ALL=C
  strings in_utf8;  // a UTF-8 locale
};

// Each pattern is expanded under both forms. A mismatch does not stop the loop, so one run reports
// every failing pattern, with the UTF-8 failures marked.
void check(const scratch_dir& dir, const std::vector<expansion_case>& cases) {
  for (const expansion_case& c : cases) {
    EXPECT_EQ(expanded(dir, c.pattern, text_form::sjis), c.in_c) << c.pattern;
    EXPECT_EQ(expanded(dir, c.pattern, text_form::utf8), c.in_utf8)
        << c.pattern << " (UTF-8)";
  }
}

// ":" and "\" are bytes of a name; only "/" separates.
TEST(Expansion, ColonsAndBackslashesAreNameBytes) {
  scratch_dir dir;
  make_dirs(dir, {"x:y", "a\\b"});
  make_files(dir, {"backup-2026-12-20T10:00.scr", "backup-2026-12-20T11:00.scr",
                   "a\\b.scr", "x:y/t.scr", "a\\b/t.scr"});
  const strings ten = {"backup-2026-12-20T10:00.scr"};
  // The last component gives files, not directories. That is why x:* stays as typed, its only
  // match being the directory x:y, while a\* gives the file a\b.scr and leaves out the directory
  // a\b.
  check(dir, {
                 {"backup-*T10:00.scr", ten, ten},
                 {"*\\b.scr", {"a\\b.scr"}, {"a\\b.scr"}},
                 {"x:y/*.scr", {"x:y/t.scr"}, {"x:y/t.scr"}},
                 {"a\\b/*", {"a\\b/t.scr"}, {"a\\b/t.scr"}},
                 {"*:*/t.scr", {"x:y/t.scr"}, {"x:y/t.scr"}},
                 {"x:*", {"x:*"}, {"x:*"}},
                 {"a\\*", {"a\\b.scr"}, {"a\\b.scr"}},
             });
}

// A merge into a pattern's file merges into it: no file named with the "*".
TEST(Expansion, AMergeTargetGivenAsAPatternIsTheFileItMatches) {
  for (const environment& env :
       {environment{{"LC_ALL", "C"}}, environment{{"LC_ALL", "C.UTF-8"}}}) {
    // The merge rewrites its target, so each locale starts from a fresh directory.
    scratch_dir dir;
    dir.write("backup-2026-12-20T10:00.scr",
              score_file_bytes_of(sample_book("t")));
    dir.write("b.scr", score_file_bytes_of(sample_book("s")));
    const run_result r = run_tarvo(
        dir.path(), {"-m", "backup-*T10:00.scr", "b.scr"}, {}, "", env);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    // The dot (0x2E) sorts before the letter a (0x61), so b.scr comes ahead of the backup file.
    EXPECT_EQ(dir.names(), (strings{"b.scr", "backup-2026-12-20T10:00.scr"}));
  }
}

// A name is entered as the directory holds it, whatever its first byte.
TEST(Expansion, NamesAsTheDirectoryHoldsThem) {
  scratch_dir dir;
  // The literals are split after the escape because a hexadecimal escape takes every hex digit
  // that follows, and a, b and c are hex digits.
  make_files(dir, {"\x05"
                   "abc.scr",
                   "\xe4"
                   "abc.scr"});
  // The order is that of unsigned bytes: 0x05 comes before 0xe4. Compared as signed values, 0xe4
  // would be negative and come first.
  const strings both = {
      "\x05"
      "abc.scr",
      "\xe4"
      "abc.scr"};
  // The byte 0xe4 followed by an ASCII letter is not valid UTF-8, yet the question mark takes it
  // as one unit in both forms.
  check(dir, {
                 {"*abc.scr", both, both},
                 {"?abc.scr", both, both},
                 {"[\x05]*",
                  {"\x05"
                   "abc.scr"},
                  {"\x05"
                   "abc.scr"}},
             });
}

// A "[" with its "]" makes a pattern; one without stays an ordinary byte.
TEST(Expansion, BracketsMakeAPattern) {
  scratch_dir dir;
  make_files(dir, {"a.scr", "b.scr", "c.scr", "].scr", "[ab].scr", "[ab",
                   "テ.scr", "\xff.scr"});
  const strings ab = {"a.scr", "b.scr"};
  // A closing bracket directly after the opening one, or after ! or ^, is a member of the set, so
  // []a] holds ] and a. In [[]ab].scr the set is just [, and the rest is literal, which gives the
  // file [ab].scr. The character テ is three bytes, so a set, which takes one byte in the C locale,
  // cannot cover it: it is absent from the negated C results and found only in UTF-8.
  check(dir, {
                 {"[ab].scr", ab, ab},
                 {"[a-b].scr", ab, ab},
                 {"[]a].scr", {"].scr", "a.scr"}, {"].scr", "a.scr"}},
                 {"[!]a].scr",
                  {"b.scr", "c.scr", "\xff.scr"},
                  {"b.scr", "c.scr", "テ.scr", "\xff.scr"}},
                 {"[^]a].scr",
                  {"b.scr", "c.scr", "\xff.scr"},
                  {"b.scr", "c.scr", "テ.scr", "\xff.scr"}},
                 {"[[]ab].scr", {"[ab].scr"}, {"[ab].scr"}},
                 {"[x].scr", {"[x].scr"}, {"[x].scr"}},
                 {"[ab", {"[ab"}, {"[ab"}},
                 {"[]", {"[]"}, {"[]"}},
                 {"[!]", {"[!]"}, {"[!]"}},
                 // Bytes in the C locale, characters in UTF-8.
                 {"[テス].scr", {"[テス].scr"}, {"テ.scr"}},
                 {"[\xff].scr", {"\xff.scr"}, {"\xff.scr"}},
             });
}

// Every component with a wildcard is expanded: directories only before the
// last, links to directories followed, dot directories only for a pattern
// that begins with "."; sorted by the whole path.
TEST(Expansion, DirectoryWildcards) {
  scratch_dir dir;
  make_dirs(dir, {"backup", "backup/2026-01", "backup/2026-02", "backup/.old",
                  "backup/2026-02-x", "スコア", "\xff\xfe", "\xe3\x83"});
  make_files(
      dir, {"backup/2026-01/t.scr", "backup/2026-02/t.scr",
            "backup/2026-02/u.scr", "backup/2026-02-x/t.scr",
            "backup/.old/t.scr", "backup/2026-03.scr", "backup/2026-01/.t.scr",
            "スコア/テ.scr", "\xff\xfe/a.scr", "\xe3\x83/a.scr"});
  // A relative link is resolved from the directory that holds it, so 2026-09 leads to
  // backup/2026-01 and its files are listed under the link's name.
  ASSERT_EQ(symlink("2026-01", dir.file("backup/2026-09").c_str()), 0);
  ASSERT_EQ(symlink("nowhere", dir.file("backup/2026-10").c_str()), 0);
  // Sorting the whole path puts 2026-02-x before 2026-02, because the hyphen (0x2D) is less than
  // the slash (0x2F) that follows the shorter name.
  const strings t = {"backup/2026-01/t.scr", "backup/2026-02-x/t.scr",
                     "backup/2026-02/t.scr", "backup/2026-09/t.scr"};
  // The name スコア is three characters but nine bytes, so three question marks find it in UTF-8 and
  // nine in the C locale. The cut-off sequence e3 83 counts as two units in both forms. A literal
  // .t.scr after a wildcard directory is found, as its dot is written out. The question marks are
  // escaped so that no trigraph can form.
  check(
      dir,
      {
          {"backup/*/t.scr", t, t},
          {"*/20\?\?-0\?/t.scr",
           {"backup/2026-01/t.scr", "backup/2026-02/t.scr",
            "backup/2026-09/t.scr"},
           {"backup/2026-01/t.scr", "backup/2026-02/t.scr",
            "backup/2026-09/t.scr"}},
          {"backup/*2/*",
           {"backup/2026-02/t.scr", "backup/2026-02/u.scr"},
           {"backup/2026-02/t.scr", "backup/2026-02/u.scr"}},
          {"backup/.*/*", {"backup/.old/t.scr"}, {"backup/.old/t.scr"}},
          {"backup/*/.t.scr",
           {"backup/2026-01/.t.scr", "backup/2026-09/.t.scr"},
           {"backup/2026-01/.t.scr", "backup/2026-09/.t.scr"}},
          {"backup/*/none", {"backup/*/none"}, {"backup/*/none"}},
          {"backup/2026-1*/*", {"backup/2026-1*/*"}, {"backup/2026-1*/*"}},
          {"*/", {"*/"}, {"*/"}},
          // Japanese and invalid UTF-8 directory names.
          {"\?\?\?/*", {"\?\?\?/*"}, {"スコア/テ.scr"}},
          {"\?\?\?/\?.scr", {"\?\?\?/\?.scr"}, {"スコア/テ.scr"}},
          {"\?\?\?\?\?\?\?\?\?/*", {"スコア/テ.scr"}, {"\?\?\?\?\?\?\?\?\?/*"}},
          {"\?\?/a.scr",
           {"\xe3\x83/a.scr", "\xff\xfe/a.scr"},
           {"\xe3\x83/a.scr", "\xff\xfe/a.scr"}},
          {"[\xff]*/*", {"\xff\xfe/a.scr"}, {"\xff\xfe/a.scr"}},
      });
}

// 1022 arguments are the most, whatever pattern gives them: 2 x 511 fit.
TEST(Expansion, ADirectoryWildcardReachesTheArgumentLimit) {
  scratch_dir dir;
  make_dirs(dir, {"d1", "d2"});
  for (int i = 0; i < 511; ++i) {
    dir.write("d1/" + std::to_string(i), "");
    dir.write("d2/" + std::to_string(i), "");
  }
  for (const environment& env :
       {environment{{"LC_ALL", "C"}}, environment{{"LC_ALL", "C.UTF-8"}}}) {
    const run_result fits = run_tarvo(dir.path(), {"d*/*"}, {}, "", env);
    // Only the absence of the limit's message and the presence of the first file are checked, as
    // the empty files are no score books.
    EXPECT_EQ(fits.err.find("setargv"), std::string::npos);
    EXPECT_NE(fits.out.find("[d1/0]"), std::string::npos);
  }
  // This is argument 1023, one more than fits.
  dir.write("d2/x", "");
  for (const environment& env :
       {environment{{"LC_ALL", "C"}}, environment{{"LC_ALL", "C.UTF-8"}}}) {
    const run_result r = run_tarvo(dir.path(), {"d*/*"}, {}, "", env);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "setargv: too many args\r\n");
    // Nothing is printed for the 1022 files that would have fit: the run ends before it shows any.
    EXPECT_EQ(r.out, "");
  }
}

const std::string rule = "================================================\n";

// Banner lines of files that cannot be shown, each with its status.
std::string banners(
    const std::vector<std::pair<std::string, std::string_view>>& files) {
  // The rule stands before each banner and once more after the last, so two files give three
  // rules.
  std::string out;
  for (const auto& [shown, status] : files)
    out += rule + "[" + shown + "]" + std::string(status) + "\n";
  return out + rule;
}

TEST(Expansion, AQuotedPatternListsMatchingFilesInByteOrder) {
  scratch_dir dir;
  ASSERT_EQ(mkdir(dir.file("d").c_str(), 0755), 0);
  // A directory whose name matches *.scr must not be listed; neither must .x.scr, as the pattern
  // does not begin with a dot.
  ASSERT_EQ(mkdir(dir.file("d/sub.scr").c_str(), 0755), 0);
  for (const char* name : {"d/b.scr", "d/B2.scr", "d/a.scr", "d/.x.scr",
                           "d/10.scr", "d/other.txt"})
    dir.write(name, "not a score file");
  // The shell would leave these alone when quoted: tarvo expands them.
  const run_result r =
      run_tarvo(dir.path(), {"-n1", "d/*.scr", "d/?.txt", "d/*.none"});
  const std::string_view not_scores = texts::not_score_file_display.sjis;
  const std::string_view unreadable = texts::cannot_read.sjis;
  // The order follows the stored bytes: 1 (0x31), B (0x42), a (0x61), b (0x62). B2.scr is shown in
  // lower case but keeps the place its capital gives it. The pattern ?.txt needs a single
  // character before the dot, so other.txt does not match and the pattern itself is reported as
  // unreadable.
  EXPECT_EQ(r.out, banners({{"d/10.scr", not_scores},
                            {"d/b2.scr", not_scores},
                            {"d/a.scr", not_scores},
                            {"d/b.scr", not_scores},
                            {"d/?.txt", unreadable},
                            {"d/*.none", unreadable}}));
}

TEST(Expansion, NamesWithBlanksQuotesAndBackslashesArriveWhole) {
  scratch_dir dir;
  const score_book book = sample_book("p");
  const std::vector<std::string> names = {
      "my scores.scr", "it's.scr", "say \"hi\".scr", "back\\slash.scr",
      "tab\there.scr", "end\\",    " lead",          "\\'q"};
  for (const std::string& n : names) dir.write(n, score_file_bytes_of(book));
  // The option goes first and each name follows as one argument of its own, with no quoting added
  // here.
  const run_result r = run_tarvo(dir.path(), [&] {
    std::vector<std::string> args = {"-n1"};
    args.insert(args.end(), names.begin(), names.end());
    return args;
  }());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  // Each was read: none reports a failure.
  EXPECT_EQ(r.out.find(std::string(texts::cannot_read.sjis)),
            std::string::npos);
  // Only the shown name is altered: a backslash appears as a slash and a tab as a question mark,
  // while the file is opened under its real name.
  EXPECT_NE(r.out.find("[back/slash.scr]\n"), std::string::npos);
  EXPECT_NE(r.out.find("[tab?here.scr]\n"), std::string::npos);
  EXPECT_NE(r.out.find("[/'q]\n"), std::string::npos);
}

}  // namespace
