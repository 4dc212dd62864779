#include "cli/options.h"

#include "merge/merge.h"
#include "text/sjis_texts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

struct parsed {
  parse_result result;
  run_settings settings;

  run_kind kind() const { return result.kind; }
  // An option that cannot be read, refused with the way to the help.
  bool slip() const {
    return result.kind == run_kind::refused && result.refused.with_usage;
  }
  // Refused after the last argument, with this line.
  bool refused_with(const message& line) const {
    return result.kind == run_kind::refused && !result.refused.with_usage &&
           message_text(result.refused.line) == message_text(line);
  }
  bool runs() const {
    return result.kind != run_kind::refused && result.kind != run_kind::usage &&
           result.kind != run_kind::help && result.kind != run_kind::version;
  }
};

parsed parse(const std::vector<std::string>& words) {
  std::vector<const char*> args;
  for (const std::string& w : words) args.push_back(w.c_str());
  parsed p{};
  p.result = parse_options(args, p.settings);
  return p;
}

struct option_case {
  std::vector<std::string> args;
  run_kind kind;  // refused: an option that cannot be read
  std::uint16_t flags;
  int game;
  std::vector<std::string> files;
};

TEST(ParseOptions, Table) {
  const run_kind run = run_kind::display;
  const run_kind merge = run_kind::merge;
  const run_kind dry_run = run_kind::dry_run;
  const run_kind usage = run_kind::usage;
  const run_kind slip = run_kind::refused;
  const std::string long_path(100, 'p');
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
      {{"-m", "a"}, merge, 1, 0, {"a"}},
      {{"-mNT", "a"}, dry_run, 1 | 2 | 8, 0, {"a"}},
      {{"-mnut", "a"}, dry_run, 15, 0, {"a"}},
      {{"-mnnxq", "a"}, slip, 0, 0, {}},
      {{"-my", "a", "b"}, slip, 0, 0, {}},
      {{"-mu", "-mn", "a"}, merge, 3, 0, {"a"}},
      {{"-mn", "-mt", "a"}, dry_run, 9, 0, {"a"}},
      {{"-mt", "-mu", "a"}, slip, 0, 0, {}},
      {{"-n7", "a"}, run, 0, 7, {"a"}},
      {{"-n3", "-n5", "a"}, run, 0, 5, {"a"}},
      {{"-n0", "a"}, run, 0, 0, {"a"}},
      {{"-n8", "a"}, run, 0, 0, {"a"}},
      {{"-n-1", "a"}, run, 0, 0, {"a"}},
      {{"-nX", "a"}, run, 0, 0, {"a"}},
      {{"-n 4", "a"}, run, 0, 4, {"a"}},
      {{"-n+2x", "a"}, run, 0, 2, {"a"}},
      {{"-n99999999999999999999", "a"}, run, 0, 0, {"a"}},
      // -n 3 would list a file 3; ./3 or -- 3 lists it.
      {{"-n", "3"}, slip, 0, 0, {}},
      {{"-m", "-n", "2", "a", "b"}, slip, 0, 0, {}},
      {{"-n", "./3"}, run, 0, 0, {"./3"}},
      {{"-n", "--", "3"}, run, 0, 0, {"3"}},
      {{"-n", "31"}, run, 0, 0, {"31"}},
      {{"-n"}, usage, 0, 0, {}},
      {{}, usage, 0, 0, {}},
      {{"-m"}, usage, 1, 0, {}},
      {{"a", "-x"}, slip, 0, 0, {}},
      {{"a", "-M"}, slip, 0, 0, {}},
      {{"-N3", "a"}, slip, 0, 0, {}},
      {{"-x"}, slip, 0, 0, {}},
      {{"--jsno", "a"}, slip, 0, 0, {}},
      {{"--wait", "30", "-m", "a"}, slip, 0, 0, {}},
      {{"-h", "-x"}, run_kind::help, 0, 0, {}},
      // --literal counts first alone, where the expansion looks for it.
      {{"--literal", "-m", "[ab].scr", "*"}, merge, 1, 0, {"[ab].scr", "*"}},
      {{"--literal"}, usage, 0, 0, {}},
      {{"-m", "--literal", "a"}, slip, 0, 0, {}},
      {{"--literal", "--literal", "a"}, slip, 0, 0, {}},
      {{"--literal=1", "a"}, slip, 0, 0, {}},
      {{"--", "--literal"}, run, 0, 0, {"--literal"}},
  };
  for (const option_case& c : cases) {
    const parsed p = parse(c.args);
    std::string what;
    for (const std::string& a : c.args) what += "[" + a + "]";
    EXPECT_EQ(p.kind(), c.kind) << what;
    EXPECT_EQ(p.slip(), c.kind == slip) << what;
    EXPECT_EQ(p.result.refused.line.empty(), c.kind != slip) << what;
    if (!p.runs()) continue;
    EXPECT_EQ(p.settings.mode_flags, c.flags) << what;
    EXPECT_EQ(p.settings.game, c.game) << what;
    EXPECT_EQ(p.settings.files, c.files) << what;
  }
}

// The run is decided after the last argument: a later -m starts over.
TEST(ParseOptions, EachRunHasItsKind) {
  const std::pair<std::vector<std::string>, run_kind> cases[] = {
      {{"a"}, run_kind::display},
      {{"--json", "a"}, run_kind::json_display},
      {{"-m", "a"}, run_kind::merge},
      {{"-m", "--json", "a"}, run_kind::merge_json},
      {{"-mt", "a"}, run_kind::dry_run},
      {{"-m", "--json", "-mt", "f.scr"}, run_kind::dry_run_json},
      {{"--import", "d", "t"}, run_kind::import},
      {{"--edit", "t"}, run_kind::edit},
  };
  for (const auto& [args, kind] : cases) {
    const parsed p = parse(args);
    EXPECT_EQ(p.kind(), kind) << args.front();
    EXPECT_TRUE(p.result.refused.line.empty()) << args.front();
  }
}

TEST(ParseOptions, AtMost32FilesWithANoticeWhenFull) {
  std::vector<std::string> args;
  for (int i = 0; i < 33; ++i) args.push_back("f" + std::to_string(i));
  parsed p = parse(args);
  EXPECT_EQ(p.kind(), run_kind::display);
  EXPECT_TRUE(p.result.list_full);
  ASSERT_EQ(p.settings.files.size(), 32u);
  EXPECT_EQ(p.settings.files.back(), "f31");

  args.pop_back();
  EXPECT_TRUE(parse(args).result.list_full);
  args.pop_back();
  p = parse(args);
  EXPECT_EQ(p.kind(), run_kind::display);
  EXPECT_FALSE(p.result.list_full);
  // A repeated path does not count towards the limit.
  args.push_back("F0");
  p = parse(args);
  EXPECT_EQ(p.kind(), run_kind::display);
  EXPECT_FALSE(p.result.list_full);

  // Those beyond it are counted, each once, and the first is kept.
  for (const char* more : {"f31", "g1", "G1", "f0", "g2", "g1"})
    args.push_back(more);
  p = parse(args);
  EXPECT_TRUE(p.result.list_full);
  EXPECT_EQ(p.settings.files.back(), "f31");
  EXPECT_EQ(p.settings.left_out, 2u);
  EXPECT_EQ(p.settings.first_left_out, "g1");
}

// The lines of a text, without their line ends.
std::vector<std::string> lines_of(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    lines.emplace_back(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  return lines;
}

// The words of a blank-separated list.
std::vector<std::string> words_of(std::string_view text) {
  std::vector<std::string> words;
  std::size_t at = 0;
  while ((at = text.find_first_not_of(" \t\n", at)) != std::string_view::npos) {
    const std::size_t end =
        std::min(text.find_first_of(" \t\n", at), text.size());
    words.emplace_back(text.substr(at, end - at));
    at = end;
  }
  return words;
}

TEST(HelpText, OptionsGamesExamplesManualAndExitStatuses) {
  const std::string help = help_text(text_form::sjis);
  EXPECT_EQ(help.find('\r'), std::string::npos);
  ASSERT_TRUE(help.ends_with("\n"));
  const std::vector<std::string> lines = lines_of(help);
  // The usage line is the usage text's, with LF.
  const std::string& usage = usage_text();
  EXPECT_EQ(lines[0] + "\r\n", usage.substr(usage.find("\r\n") + 2));
  // "  OPTION  what it does", every spelling of the list among them, and
  // each game beside its -nK.
  std::vector<std::string> options;
  std::size_t i = 1;
  for (; i < lines.size() && !lines[i].empty(); ++i) {
    const std::string& line = lines[i];
    ASSERT_TRUE(line.starts_with("  -")) << line;
    const std::size_t gap = line.find("  ", 2);
    ASSERT_NE(gap, std::string::npos) << line;
    EXPECT_NE(line.find_first_not_of(' ', gap), std::string::npos) << line;
    for (const std::string& w : words_of(line.substr(2, gap - 2)))
      options.push_back(w.ends_with(",") ? w.substr(0, w.size() - 1) : w);
  }
  for (int g = 1; g <= 7; ++g)
    EXPECT_NE(
        help.find("-n" + std::to_string(g) + std::string(13, ' ') + "only " +
                  std::string(texts::game_names[g - 1].sjis) + "\n"),
        std::string::npos)
        << g;
  for (const option_spec& o : option_list)
    for (const std::string& word : words_of(o.spellings)) {
      const std::string shown =
          word.ends_with("=") ? word + std::string(o.value) : word;
      EXPECT_NE(std::find(options.begin(), options.end(), shown), options.end())
          << shown;
    }
  // Two examples, each a command line the parser takes: a merge, and its
  // dry run as JSON.
  ASSERT_LT(i + 5, lines.size());
  EXPECT_EQ(lines[i + 1], "Examples:");
  std::vector<std::uint16_t> flags;
  std::vector<run_kind> kinds;
  for (const std::size_t at : {i + 2, i + 4}) {
    ASSERT_TRUE(lines[at].starts_with("  tarvo ")) << lines[at];
    const std::vector<std::string> words = words_of(lines[at].substr(8));
    const parsed p = parse(words);
    EXPECT_FALSE(p.result.list_full) << lines[at];
    kinds.push_back(p.kind());
    flags.push_back(p.settings.mode_flags);
    if (p.settings.json) flags.back() |= 0x100;
  }
  EXPECT_EQ(kinds,
            (std::vector<run_kind>{run_kind::merge, run_kind::dry_run_json}));
  EXPECT_EQ(flags, (std::vector<std::uint16_t>{
                       merge_run, merge_run | test_output | 0x100}));
  EXPECT_NE(help.find("\nThe manual: man tarvo\n"), std::string::npos);
  // Last, the exit statuses.
  const std::size_t statuses = help.find("\nExit status:\n");
  ASSERT_NE(statuses, std::string::npos);
  std::vector<std::string> codes;
  for (const std::string& line : lines_of(help.substr(statuses + 14)))
    if (line.size() > 3 && line[2] != ' ') codes.push_back(line.substr(2, 1));
  EXPECT_EQ(codes, (std::vector<std::string>{"0", "1", "2", "3"}));
  // In UTF-8 the same, with the games' names in UTF-8.
  const std::string utf8 = help_text(text_form::utf8);
  EXPECT_NE(utf8.find("only キャンフィールド\n"), std::string::npos);
  EXPECT_EQ(lines_of(utf8).size(), lines.size());
}

TEST(UsageText, TwoCrLfLines) {
  const std::string& usage_text = ::usage_text();
  EXPECT_EQ(usage_text.substr(0, 21), "tarvo.exe  Ver. 1.40 ");
  const std::string_view second =
      "usage : tarvo [-m[n|u|t]] [-n{1-7}] [--json] [--changes] [--import DOC] "
      "[--edit] [--wait=SECONDS] [-q] [--] SCOREFILE [SCOREFILE..]\r\n";
  ASSERT_GT(usage_text.size(), second.size());
  EXPECT_EQ(usage_text.substr(usage_text.size() - second.size()), second);
  EXPECT_EQ(usage_text.find("\r\n"), usage_text.size() - second.size() - 2);
}

}  // namespace

namespace {

parsed parse_with(const std::vector<std::string>& words,
                  const std::vector<bool>& from_pattern = {},
                  file_identifier identify = nullptr) {
  std::vector<const char*> args;
  for (const std::string& w : words) args.push_back(w.c_str());
  const std::unique_ptr<bool[]> names(new bool[words.size() + 1]());
  for (std::size_t i = 0; i < from_pattern.size(); ++i)
    names[i] = from_pattern[i];
  parsed p{};
  p.result =
      parse_options(args, p.settings, {names.get(), words.size()}, identify);
  return p;
}

TEST(ParseOptions, NamesFromPatternsAndArgumentsAfterDashDashAreFiles) {
  parsed p = parse_with({"-m.scr", "a.scr"}, {true, true});
  EXPECT_EQ(p.kind(), run_kind::display);
  EXPECT_EQ(p.settings.mode_flags, 0);
  EXPECT_EQ(p.settings.files, (std::vector<std::string>{"-m.scr", "a.scr"}));

  p = parse_with({"-n3", "--", "-m", "-x", "--", "b"});
  EXPECT_EQ(p.kind(), run_kind::display);
  EXPECT_EQ(p.settings.game, 3);
  EXPECT_EQ(p.settings.mode_flags, 0);
  EXPECT_EQ(p.settings.files,
            (std::vector<std::string>{"-m", "-x", "--", "b"}));

  // A trailing "--" ends the options too; only no file at all is the usage
  // case.
  EXPECT_EQ(parse_with({"--"}).kind(), run_kind::usage);
  p = parse_with({"a", "--"});
  EXPECT_EQ(p.kind(), run_kind::display);
  EXPECT_EQ(p.settings.files, (std::vector<std::string>{"a"}));
  // A name like an option that no pattern gave is taken as one, and here
  // refused: -m takes no ".".
  EXPECT_TRUE(parse_with({"-mt", "a", "-m.scr"}, {false, false, false}).slip());
}

// Paths that reach a file: "f*" the same file f, "g*" the file g; others
// reach none.
std::optional<platform::file_id> fake_identify(const char* c_path) {
  const std::string_view path = c_path;
  if (path.starts_with("f")) return platform::file_id{1, 10};
  if (path.starts_with("g")) return platform::file_id{1, 20};
  return std::nullopt;
}

TEST(ParseOptions, TheSameFileIsListedOnce) {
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
  EXPECT_EQ(p.kind(), run_kind::json_display);
  EXPECT_TRUE(p.settings.json);
  EXPECT_EQ(p.settings.game, 2);
  // With a merge only as its dry run: any letters with t.
  for (const char* dry : {"-mt", "-mnuT", "-mTu"}) {
    p = parse({dry, "--json", "a", "b"});
    EXPECT_EQ(p.kind(), run_kind::dry_run_json) << dry;
    EXPECT_TRUE(p.settings.json);
    EXPECT_NE(p.settings.mode_flags & test_output, 0) << dry;
  }
  // And with a merge that writes (a later -m that drops the t of an
  // earlier one is refused: the table above).
  for (const std::vector<std::string>& writes :
       {std::vector<std::string>{"--json", "a", "-m"},
        {"-mnu", "a", "--json"},
        {"-mn", "--json", "-mu", "a"}}) {
    p = parse(writes);
    EXPECT_EQ(p.kind(), run_kind::merge_json) << writes[0];
    EXPECT_TRUE(p.settings.json);
    EXPECT_EQ(p.settings.mode_flags & test_output, 0) << writes[0];
  }
  EXPECT_EQ(parse({"a", "--help", "-x"}).kind(), run_kind::help);
  EXPECT_EQ(parse({"--version"}).kind(), run_kind::version);
  EXPECT_TRUE(parse({"-x", "--help"}).slip());
  EXPECT_EQ(parse({"--json"}).kind(), run_kind::usage);
  EXPECT_EQ(parse({"-m", "a"}).settings.wait_seconds, 60);
  EXPECT_EQ(parse({"-m", "--wait=0", "a"}).settings.wait_seconds, 0);
  EXPECT_EQ(
      parse({"--wait=5", "-m", "--wait=2147483647", "a"}).settings.wait_seconds,
      2147483647);
  for (const char* bad : {"--wait=", "--wait=-1", "--wait=1.5", "--wait=1s",
                          "--wait= 1", "--wait=2147483648"})
    EXPECT_TRUE(parse({"-m", bad, "a"}).slip()) << bad;
  // --changes with what changes a file, and with nothing else.
  for (const auto& [with, kind] :
       {std::pair<std::vector<std::string>, run_kind>{{"--changes", "-m", "a"},
                                                      run_kind::merge},
        {{"-mt", "a", "b", "--changes"}, run_kind::dry_run},
        {{"--import", "d", "--changes", "a"}, run_kind::import},
        {{"--edit", "--changes", "a"}, run_kind::edit}}) {
    p = parse(with);
    EXPECT_EQ(p.kind(), kind) << with[0];
    EXPECT_TRUE(p.settings.changes);
  }
  EXPECT_TRUE(parse({"--changes", "a"}).refused_with(changes_alone_text()));
  EXPECT_TRUE(
      parse({"--json", "--changes", "a"}).refused_with(changes_alone_text()));
  p = parse({"--", "--json", "--help"});
  EXPECT_FALSE(p.settings.json);
  EXPECT_EQ(p.settings.files, (std::vector<std::string>{"--json", "--help"}));
}

}  // namespace

namespace {

TEST(ParseOptions, EditTakesOneFileAndNothingThatWritesOrShows) {
  parsed p = parse({"-n3", "--edit", "t.scr"});
  EXPECT_EQ(p.kind(), run_kind::edit);
  EXPECT_TRUE(p.settings.edit);
  EXPECT_EQ(p.settings.game, 3);
  EXPECT_EQ(p.settings.files, std::vector<std::string>{"t.scr"});
  // A file named twice is one file.
  EXPECT_EQ(parse({"--edit", "t.scr", "T.SCR"}).kind(), run_kind::edit);
  const std::vector<std::vector<std::string>> refused = {
      {"--edit"},
      {"--edit", "a", "b"},
      {"--edit", "-m", "a"},
      {"-mt", "--edit", "a"},
      {"--edit", "--json", "a"},
  };
  for (const auto& args : refused)
    EXPECT_TRUE(parse(args).refused_with(edit_refused_text())) << args[1];
  EXPECT_EQ(parse({"--", "--edit"}).settings.edit, false);
}

TEST(ParseOptions, Import) {
  parsed p = parse({"--import", "d.json", "-n3", "t.scr"});
  EXPECT_EQ(p.kind(), run_kind::import);
  EXPECT_TRUE(p.settings.import);
  EXPECT_EQ(p.settings.import_path, "d.json");
  EXPECT_EQ(p.settings.game, 3);
  EXPECT_EQ(p.settings.files, (std::vector<std::string>{"t.scr"}));
  // The next argument is the document whatever it is.
  p = parse({"t.scr", "--import", "-"});
  EXPECT_EQ(p.kind(), run_kind::import);
  EXPECT_EQ(p.settings.import_path, "-");
  p = parse({"--import=--json", "--", "-t.scr"});
  EXPECT_EQ(p.kind(), run_kind::import);
  EXPECT_EQ(p.settings.import_path, "--json");
  EXPECT_EQ(p.settings.files, (std::vector<std::string>{"-t.scr"}));
  EXPECT_FALSE(parse({"--", "--import", "d", "t"}).settings.import);

  // Without a refusal of the import after the last argument, one that
  // cannot be read.
  const std::pair<std::vector<std::string>, std::optional<import_refusal>>
      refused[] = {
          {{"--import"}, std::nullopt},
          {{"t.scr", "--import"}, std::nullopt},
          {{"--import=", "t.scr"}, std::nullopt},
          {{"--import", "", "t.scr"}, std::nullopt},
          {{"--import", "d", "--import=e", "t"}, import_refusal::twice},
          {{"--import", "d", "-m", "t"}, import_refusal::with_merge},
          {{"-mt", "--import", "d", "t"}, import_refusal::with_merge},
          {{"--import", "d", "--json", "t"}, import_refusal::with_json},
          {{"--import", "d"}, import_refusal::one_file},
          {{"--import", "d", "a", "b"}, import_refusal::one_file},
      };
  for (const auto& [args, why] : refused) {
    const parsed p = parse(args);
    if (why)
      EXPECT_TRUE(p.refused_with(import_refusal_text(*why))) << args.front();
    else
      EXPECT_TRUE(p.slip()) << args.front();
    EXPECT_EQ(p.result.refused.status, 2) << args.front();
    const std::string text =
        "tarvo: " + message_text(p.result.refused.line) + "\n";
    EXPECT_TRUE(text.starts_with("tarvo: --import ") && text.ends_with("\n") &&
                std::count(text.begin(), text.end(), '\n') == 1)
        << text;
  }
}

}  // namespace

namespace {

std::string source_file(const std::string& path) {
  std::ifstream in(std::string(TARVO_SOURCE_DIR) + "/" + path,
                   std::ios::binary);
  EXPECT_TRUE(in) << path;
  return {std::istreambuf_iterator<char>(in), {}};
}

// The words of `text` between `begin` and the first `end` after it.
std::set<std::string> words_between(const std::string& text,
                                    const std::string& begin,
                                    const std::string& end) {
  const std::size_t from = text.find(begin);
  EXPECT_NE(from, std::string::npos) << begin;
  if (from == std::string::npos) return {};
  const std::size_t start = from + begin.size();
  std::set<std::string> words;
  for (const std::string& w :
       words_of(text.substr(start, text.find(end, start) - start)))
    if (w != "\\") words.insert(w);
  return words;
}

// The options a manual page's option list documents: each "Fl" word of
// an ".It" line, "=" kept where the value follows it.
std::set<std::string> manual_options(const std::string& page) {
  std::set<std::string> options;
  for (const std::string& line : lines_of(page)) {
    if (!line.starts_with(".It Fl ")) continue;
    const std::vector<std::string> w = words_of(line);
    for (std::size_t i = 1; i + 1 < w.size(); ++i) {
      if (w[i] != "Fl") continue;
      std::string name = w[i + 1];
      if (name.starts_with("\\&")) name.erase(0, 2);
      name = "-" + name;
      if (i + 3 < w.size() && w[i + 2] == "Ns" && w[i + 3] == "=") name += "=";
      options.insert(name);
    }
  }
  return options;
}

TEST(OptionList, HelpCompletionsAndManualsNameTheOptionsTheParserTakes) {
  std::set<std::string> spellings;
  std::set<std::string> offered;
  for (const option_spec& o : option_list) {
    for (const std::string& w : words_of(o.spellings)) spellings.insert(w);
    for (const std::string& w : words_of(o.offered)) offered.insert(w);
  }
  // The parser takes every spelling, and every word offered, as its option.
  for (const std::set<std::string>* words : {&spellings, &offered})
    for (const std::string& w : *words) {
      std::vector<std::string> args = {w};
      if (w.ends_with("=")) args[0] += w == "--wait=" ? "5" : "d.json";
      if (w == "--import") args.push_back("d.json");
      if (w == "--changes") args.push_back("-m");
      args.push_back("a.scr");
      const run_kind kind = parse(args).kind();
      EXPECT_TRUE(kind != run_kind::refused && kind != run_kind::usage) << w;
    }
  // Each completion offers exactly the words of the list.
  EXPECT_EQ(
      words_between(source_file("completions/tarvo.bash"), "compgen -W '", "'"),
      offered);
  EXPECT_EQ(words_between(source_file("completions/_tarvo"), "options=(", ")"),
            offered);
  EXPECT_EQ(words_between(source_file("completions/tarvo.fish"),
                          "set -g __tarvo_options", "\n\n"),
            offered);
  // Each manual page's list documents exactly the spellings.
  EXPECT_EQ(manual_options(source_file("docs/tarvo.1")), spellings);
  EXPECT_EQ(manual_options(source_file("docs/tarvo.ja.1")), spellings);
  // The help names every spelling (HelpText above).
}

}  // namespace
