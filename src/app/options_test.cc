/*
 * Checks the option parser by running whole argument lists through it and comparing the outcome
 * and the filled settings, and checks the usage, help and import refusal texts. parse hands over
 * the words alone, so no argument is marked as coming from a pattern and no path reaches a file;
 * two paths are then one file when they are equal after folding. parse_with adds the marks and a
 * fake identifier. Both start from a fresh run_settings, so nothing carries over from one case to
 * the next.
 */
#include "app/options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

struct parsed {
  parse_outcome outcome;
  run_settings settings;
};

// args borrows its pointers from words, so words must stay unchanged until parse_options has
// returned.
parsed parse(const std::vector<std::string>& words) {
  std::vector<const char*> args;
  for (const std::string& w : words) args.push_back(w.c_str());
  parsed p{};
  p.outcome = parse_options(args, p.settings);
  return p;
}

struct option_case {
  std::vector<std::string> args;
  parse_outcome outcome;
  std::uint16_t flags;
  int game;
  std::vector<std::string> files;
};

// The -n rows pin a lenient number: a leading space or plus sign is accepted and what follows the
// digits is ignored, so "-n+2x" gives 2. A value outside 1 to 7, or no number, gives 0 and is no
// error. The number must be in the same argument: in "-n", "3" the 3 is a file.
TEST(ParseOptions, Table) {
  const parse_outcome run = parse_outcome::run;
  const parse_outcome usage = parse_outcome::usage;
  const std::string long_path(100, 'p');
  // In the flags, -m itself is 1 and the letters n, u and t add 2, 4 and 8 in either case, so
  // "-mNT" is 1 + 2 + 8. Unknown and repeated letters change nothing: "-mnnxq" is 3. A later -m
  // replaces an earlier one, so "-mu", "-mn" gives 3 and not 7. The option letter itself must be
  // small, hence usage for "-M" and "-N3".
  const option_case cases[] = {
      {{"a.scr"}, run, 0, 0, {"a.scr"}},
      {{"a.scr", "A.SCR", "a.scr"}, run, 0, 0, {"a.scr"}},
      {{"dir\\a.scr", "dir/a.scr"}, run, 0, 0, {"dir\\a.scr", "dir/a.scr"}},
      // Whole paths are kept and compared.
      {{long_path, long_path, long_path + "x"},
       run,
       0,
       0,
       {long_path, long_path + "x"}},
      {{""}, run, 0, 0, {""}},
      {{"-", "a"}, run, 0, 0, {"a"}},
      {{"-m", "a"}, run, 1, 0, {"a"}},
      {{"-mNT", "a"}, run, 1 | 2 | 8, 0, {"a"}},
      {{"-mnut", "a"}, run, 15, 0, {"a"}},
      {{"-mnnxq", "a"}, run, 3, 0, {"a"}},
      {{"-mu", "-mn", "a"}, run, 3, 0, {"a"}},
      {{"-n7", "a"}, run, 0, 7, {"a"}},
      {{"-n3", "-n5", "a"}, run, 0, 5, {"a"}},
      {{"-n0", "a"}, run, 0, 0, {"a"}},
      {{"-n8", "a"}, run, 0, 0, {"a"}},
      {{"-n-1", "a"}, run, 0, 0, {"a"}},
      {{"-nX", "a"}, run, 0, 0, {"a"}},
      {{"-n 4", "a"}, run, 0, 4, {"a"}},
      {{"-n+2x", "a"}, run, 0, 2, {"a"}},
      {{"-n99999999999999999999", "a"}, run, 0, 0, {"a"}},
      {{"-n", "3"}, run, 0, 0, {"3"}},
      {{"-n"}, usage, 0, 0, {}},
      {{}, usage, 0, 0, {}},
      {{"-m"}, usage, 1, 0, {}},
      {{"a", "-x"}, usage, 0, 0, {"a"}},
      {{"a", "-M"}, usage, 0, 0, {"a"}},
      {{"-N3", "a"}, usage, 0, 0, {}},
  };
  for (const option_case& c : cases) {
    const parsed p = parse(c.args);
    std::string what;
    // The brackets keep an empty argument visible in a failure: it prints as "[]".
    for (const std::string& a : c.args) what += "[" + a + "]";
    EXPECT_EQ(p.outcome, c.outcome) << what;
    // The flags, game and files written in the usage rows are not compared.
    if (c.outcome == usage) continue;
    EXPECT_EQ(p.settings.mode_flags, c.flags) << what;
    EXPECT_EQ(p.settings.game, c.game) << what;
    EXPECT_EQ(p.settings.files, c.files) << what;
  }
}

// Of f0 to f32 the last is dropped, so the list ends with f31.
TEST(ParseOptions, AtMost32FilesWithANoticeWhenFull) {
  std::vector<std::string> args;
  for (int i = 0; i < 33; ++i) args.push_back("f" + std::to_string(i));
  parsed p = parse(args);
  EXPECT_EQ(p.outcome, parse_outcome::run_notice);
  ASSERT_EQ(p.settings.files.size(), 32u);
  EXPECT_EQ(p.settings.files.back(), "f31");

  args.pop_back();
  // Exactly 32 files lose nothing, yet the notice comes: it tells that the list is full, not that
  // a file was dropped.
  EXPECT_EQ(parse(args).outcome, parse_outcome::run_notice);
  args.pop_back();
  EXPECT_EQ(parse(args).outcome, parse_outcome::run);
  // A repeated path does not count towards the limit.
  args.push_back("F0");
  // "F0" folds to the f0 already listed, so the count stays at 31, one below the limit.
  EXPECT_EQ(parse(args).outcome, parse_outcome::run);
}

TEST(HelpText, TheUsageLineThenOneLineForEachOption) {
  // The usage line is the usage text's, with LF.
  const std::string_view usage_line =
      usage_text.substr(usage_text.find("\r\n") + 2);
  // The comparison below cuts two bytes off the end, which is right only when they are CR LF.
  ASSERT_TRUE(usage_line.ends_with("\r\n"));
  // With LF in place of CR LF the line is one byte shorter, hence size() - 1 on the help side.
  EXPECT_EQ(help_text.substr(0, usage_line.size() - 1),
            std::string(usage_line.substr(0, usage_line.size() - 2)) + "\n");
  EXPECT_EQ(help_text.find('\r'), std::string_view::npos);
  // The loop below relies on this: without a final LF, find would return npos, end + 1 would wrap
  // to 0 and the loop would start over without end.
  ASSERT_TRUE(help_text.ends_with("\n"));
  std::vector<std::string> options;
  std::size_t at = help_text.find('\n') + 1;
  while (at < help_text.size()) {
    const std::size_t end = help_text.find('\n', at);
    const std::string_view line = help_text.substr(at, end - at);
    // "  OPTION  what it does"
    EXPECT_TRUE(line.starts_with("  -")) << line;
    // The search starts at 2 to pass the indent, which is itself two spaces and would match at
    // once.
    const std::size_t gap = line.find("  ", 2);
    ASSERT_NE(gap, std::string_view::npos) << line;
    EXPECT_NE(line.find_first_not_of(' ', gap), std::string_view::npos) << line;
    // The option is cut at its first space, so a word that follows it after a single space is left
    // out, while "--wait=SECONDS" stays whole.
    options.emplace_back(line.substr(2, line.find(' ', 2) - 2));
    at = end + 1;
  }
  // The order is pinned as well as the names, so a new option has to be entered here at the place
  // where the help lists it.
  EXPECT_EQ(options, (std::vector<std::string>{
                         "-n1", "-m", "-mn", "-mu", "-mt", "--json",
                         "--changes", "--wait=SECONDS", "--import", "--edit",
                         "--help", "--version", "--"}));
}

TEST(UsageText, TwoCrLfLines) {
  EXPECT_EQ(usage_text.substr(0, 21), "tarvo.exe  Ver. 1.40 ");
  const std::string_view second =
      "usage : tarvo [-m[n|u|t]] [-n{1-7}] [--json] [--changes] [--import DOC] "
      "[--edit] [--wait=SECONDS] [--] SCOREFILE [SCOREFILE..]\r\n";
  // Both sizes are unsigned: were the text shorter than its second line, the subtraction below
  // would wrap.
  ASSERT_GT(usage_text.size(), second.size());
  EXPECT_EQ(usage_text.substr(usage_text.size() - second.size()), second);
  // The first CR LF stands right before the second line, so nothing else can lie between the two.
  EXPECT_EQ(usage_text.find("\r\n"), usage_text.size() - second.size() - 2);
}

}  // namespace

namespace {

// Like parse, with marks and an identifier. from_pattern may be shorter than words, and the words
// beyond it count as unmarked, but it must not be longer.
parsed parse_with(const std::vector<std::string>& words,
                  const std::vector<bool>& from_pattern = {},
                  file_identifier identify = nullptr) {
  std::vector<const char*> args;
  for (const std::string& w : words) args.push_back(w.c_str());
  // A vector<bool> packs its bits and cannot be viewed as a span of bool, so the marks are copied
  // to a plain array; the trailing () sets them all to false first.
  const std::unique_ptr<bool[]> names(new bool[words.size() + 1]());
  for (std::size_t i = 0; i < from_pattern.size(); ++i)
    names[i] = from_pattern[i];
  parsed p{};
  p.outcome =
      parse_options(args, p.settings, {names.get(), words.size()}, identify);
  return p;
}

TEST(ParseOptions, NamesFromPatternsAndArgumentsAfterDashDashAreFiles) {
  // The mark alone makes "-m.scr" a file here, as no "--" comes before it.
  parsed p = parse_with({"-m.scr", "a.scr"}, {true, true});
  EXPECT_EQ(p.outcome, parse_outcome::run);
  EXPECT_EQ(p.settings.mode_flags, 0);
  EXPECT_EQ(p.settings.files, (std::vector<std::string>{"-m.scr", "a.scr"}));

  // The first "--" is used up; the second comes after it and so is a file by that name.
  p = parse_with({"-n3", "--", "-m", "-x", "--", "b"});
  EXPECT_EQ(p.outcome, parse_outcome::run);
  EXPECT_EQ(p.settings.game, 3);
  EXPECT_EQ(p.settings.mode_flags, 0);
  EXPECT_EQ(p.settings.files,
            (std::vector<std::string>{"-m", "-x", "--", "b"}));

  // A trailing "--" ends the options too; only no file at all is the usage
  // case.
  EXPECT_EQ(parse_with({"--"}).outcome, parse_outcome::usage);
  p = parse_with({"a", "--"});
  EXPECT_EQ(p.outcome, parse_outcome::run);
  EXPECT_EQ(p.settings.files, (std::vector<std::string>{"a"}));
  // Unmarked, "-m.scr" is an option again. None of its letters adds a flag, and it replaces the
  // earlier -mt, so 8 is gone and 1 is left.
  EXPECT_EQ(parse_with({"-mt", "a", "-m.scr"}, {false, false, false})
                .settings.mode_flags,
            1);
}

// Paths that reach a file: "f*" the same file f, "g*" the file g; others
// reach none.
std::optional<platform::file_id> fake_identify(const std::string& path) {
  if (path.starts_with("f")) return platform::file_id{1, 10};
  if (path.starts_with("g")) return platform::file_id{1, 20};
  return std::nullopt;
}

TEST(ParseOptions, TheSameFileIsListedOnce) {
  // Here f-link and fsub/../f.scr reach the file of f.scr, and g2 that of g, so the first spelling
  // given is kept. "./NO" and "N" reach nothing and fold to earlier paths. "F.SCR" folds to f.scr
  // but reaches no file, because fake_identify looks for a small f, and so it stays as an entry of
  // its own.
  const parsed p = parse_with({"f.scr", "./no", "f-link", "fsub/../f.scr", "g",
                               "./NO", "n", "N", "g2", "F.SCR"},
                              {}, fake_identify);
  // Two that reach one file are one; two that reach none are one when
  // equal with letters folded; one that reaches a file is never the same
  // as one that reaches none.
  EXPECT_EQ(p.settings.files,
            (std::vector<std::string>{"f.scr", "./no", "g", "n", "F.SCR"}));
}

}  // namespace

namespace {

TEST(ParseOptions, LongOptions) {
  parsed p = parse({"a", "--json", "-n2"});
  EXPECT_EQ(p.outcome, parse_outcome::run);
  EXPECT_TRUE(p.settings.json);
  EXPECT_EQ(p.settings.game, 2);
  // With a merge only as its dry run: any letters with t.
  for (const char* dry : {"-mt", "-mnuT", "-mtx"}) {
    p = parse({dry, "--json", "a", "b"});
    EXPECT_EQ(p.outcome, parse_outcome::run) << dry;
    EXPECT_TRUE(p.settings.json);
    EXPECT_NE(p.settings.mode_flags & test_output, 0) << dry;
  }
  // And with a merge that writes.
  for (const std::vector<std::string>& writes :
       {std::vector<std::string>{"--json", "a", "-m"},
        {"-mnu", "a", "--json"},
        {"-mt", "--json", "-mn", "a"}}) {
    // In the last list the -mn replaces the -mt, so the t no longer holds and the merge is one
    // that writes.
    p = parse(writes);
    EXPECT_EQ(p.outcome, parse_outcome::run) << writes[0];
    EXPECT_TRUE(p.settings.json);
    EXPECT_EQ(p.settings.mode_flags & test_output, 0) << writes[0];
  }
  // The first word that settles the outcome wins: --help is met before the unknown -x here, and
  // after it two lines below.
  EXPECT_EQ(parse({"a", "--help", "-x"}).outcome, parse_outcome::help);
  EXPECT_EQ(parse({"--version"}).outcome, parse_outcome::version);
  EXPECT_EQ(parse({"-x", "--help"}).outcome, parse_outcome::usage);
  EXPECT_EQ(parse({"--json"}).outcome, parse_outcome::usage);
  // Without --wait= the time is 60 seconds. A 0 is a value of its own and does not fall back to
  // that, and of two --wait= the later one holds.
  EXPECT_EQ(parse({"-m", "a"}).settings.wait_seconds, 60);
  EXPECT_EQ(parse({"-m", "--wait=0", "a"}).settings.wait_seconds, 0);
  EXPECT_EQ(
      parse({"--wait=5", "-m", "--wait=2147483647", "a"}).settings.wait_seconds,
      2147483647);
  // Unlike -n, the number is read strictly: an empty value, a sign, a space, a fraction or a
  // trailing letter is refused. 2147483647, the largest 32-bit int, passes above, and one more is
  // refused.
  for (const char* bad : {"--wait=", "--wait=-1", "--wait=1.5", "--wait=1s",
                          "--wait= 1", "--wait=2147483648"})
    EXPECT_EQ(parse({"-m", bad, "a"}).outcome, parse_outcome::bad_wait) << bad;
  // --changes with what changes a file, and with nothing else.
  for (const std::vector<std::string>& with :
       {std::vector<std::string>{"--changes", "-m", "a"},
        {"-mt", "a", "b", "--changes"},
        {"--import", "d", "--changes", "a"},
        {"--edit", "--changes", "a"}}) {
    p = parse(with);
    EXPECT_EQ(p.outcome, parse_outcome::run) << with[0];
    EXPECT_TRUE(p.settings.changes);
  }
  EXPECT_EQ(parse({"--changes", "a"}).outcome, parse_outcome::changes_alone);
  EXPECT_EQ(parse({"--json", "--changes", "a"}).outcome,
            parse_outcome::changes_alone);
  // Behind "--" even --help does not end the parse; both words are plain file names.
  p = parse({"--", "--json", "--help"});
  EXPECT_FALSE(p.settings.json);
  EXPECT_EQ(p.settings.files, (std::vector<std::string>{"--json", "--help"}));
}

}  // namespace

namespace {

TEST(ParseOptions, EditTakesOneFileAndNothingThatWritesOrShows) {
  parsed p = parse({"-n3", "--edit", "t.scr"});
  EXPECT_EQ(p.outcome, parse_outcome::run);
  EXPECT_TRUE(p.settings.edit);
  EXPECT_EQ(p.settings.game, 3);
  EXPECT_EQ(p.settings.files, std::vector<std::string>{"t.scr"});
  // A file named twice is one file.
  EXPECT_EQ(parse({"--edit", "t.scr", "T.SCR"}).outcome, parse_outcome::run);
  // With --edit, having no file is a refusal and not the usage case, and -mt is refused like a
  // merge that writes.
  const std::vector<std::vector<std::string>> refused = {
      {"--edit"},
      {"--edit", "a", "b"},
      {"--edit", "-m", "a"},
      {"-mt", "--edit", "a"},
      {"--edit", "--json", "a"},
  };
  for (const auto& args : refused)
    EXPECT_EQ(parse(args).outcome, parse_outcome::edit_refused) << args[1];
  EXPECT_EQ(parse({"--", "--edit"}).settings.edit, false);
}

TEST(ParseOptions, Import) {
  parsed p = parse({"--import", "d.json", "-n3", "t.scr"});
  EXPECT_EQ(p.outcome, parse_outcome::run);
  EXPECT_TRUE(p.settings.import);
  EXPECT_EQ(p.settings.import_path, "d.json");
  EXPECT_EQ(p.settings.game, 3);
  EXPECT_EQ(p.settings.files, (std::vector<std::string>{"t.scr"}));
  // The next argument is the document whatever it is.
  p = parse({"t.scr", "--import", "-"});
  // A lone "-" is skipped elsewhere, but right after --import it is taken as the document.
  EXPECT_EQ(p.outcome, parse_outcome::run);
  EXPECT_EQ(p.settings.import_path, "-");
  // What follows the "=" is taken whole, so --json is the document's name here and does not turn
  // on JSON output, which would be refused.
  p = parse({"--import=--json", "--", "-t.scr"});
  EXPECT_EQ(p.outcome, parse_outcome::run);
  EXPECT_EQ(p.settings.import_path, "--json");
  EXPECT_EQ(p.settings.files, (std::vector<std::string>{"-t.scr"}));
  EXPECT_FALSE(parse({"--", "--import", "d", "t"}).settings.import);

  // An empty document name counts as none, in both spellings, and the two spellings count together
  // towards import_twice. With a document but no score file the outcome is import_one_file, not
  // usage.
  const std::pair<std::vector<std::string>, parse_outcome> refused[] = {
      {{"--import"}, parse_outcome::import_no_document},
      {{"t.scr", "--import"}, parse_outcome::import_no_document},
      {{"--import=", "t.scr"}, parse_outcome::import_no_document},
      {{"--import", "", "t.scr"}, parse_outcome::import_no_document},
      {{"--import", "d", "--import=e", "t"}, parse_outcome::import_twice},
      {{"--import", "d", "-m", "t"}, parse_outcome::import_with_merge},
      {{"-mt", "--import", "d", "t"}, parse_outcome::import_with_merge},
      {{"--import", "d", "--json", "t"}, parse_outcome::import_with_json},
      {{"--import", "d"}, parse_outcome::import_one_file},
      {{"--import", "d", "a", "b"}, parse_outcome::import_one_file},
  };
  for (const auto& [args, outcome] : refused) {
    EXPECT_EQ(parse(args).outcome, outcome) << args.front();
    const std::string_view text = import_refusal_text(outcome);
    // One LF in all, and that at the end, makes the text a single line.
    EXPECT_TRUE(text.starts_with("tarvo: --import ") && text.ends_with("\n") &&
                std::count(text.begin(), text.end(), '\n') == 1)
        << text;
  }
}

}  // namespace
