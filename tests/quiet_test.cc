// -q, end to end: each run with and without it, from the same files. A
// merge, an import or an edit that does all it is asked says nothing on
// standard output; one that does not says what it says without -q; what
// went wrong is told either way, and the exit status is the same.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "run_tarvo.h"
#include "text/sjis_texts.h"

namespace {

using strings = std::vector<std::string>;

// The files every run starts from, laid out afresh for each.
void lay_out(const scratch_dir& dir) {
  dir.write("a.scr", score_file_bytes_of(sample_book("a")));
  dir.write("b.scr", score_file_bytes_of(sample_book("b")));
  std::string damaged = score_file_bytes_of(sample_book("d"));
  damaged[1 * 32 + 7] ^= 1;
  dir.write("damaged.scr", damaged);
  dir.write("text.txt", "no scores\n");
  dir.write("bad.json", "{\"files\": [");
  for (const auto& [name, body] :
       {std::pair{"rename.sh", "sed -i 's/\"a0\"/\"renamed\"/' \"$1\""},
        std::pair{"empty.sh", ": > \"$1\""}, std::pair{"fail.sh", "exit 1"}}) {
    dir.write(name, std::string("#!/bin/sh\n") + body + "\n");
    EXPECT_EQ(chmod(dir.file(name).c_str(), 0755), 0);
  }
  ASSERT_EQ(mkdir(dir.file("tmp").c_str(), 0700), 0);
}

struct pair_of_runs {
  run_result plain;
  run_result quiet;
};

// The run as given, and with -q first, each in a directory of its own laid
// out, and then `more`, alike.
pair_of_runs both(
    const strings& args, const std::string& editor = "true",
    const std::function<void(const scratch_dir&)>& more = [](const auto&) {}) {
  pair_of_runs runs;
  for (run_result* r : {&runs.plain, &runs.quiet}) {
    scratch_dir dir;
    lay_out(dir);
    more(dir);
    // The document of b.scr, for an import that changes a.scr.
    dir.write("d.json", run_tarvo(dir.path(), {"--json", "b.scr"}).out);
    strings line = args;
    if (r == &runs.quiet) line.insert(line.begin(), "-q");
    *r = run_tarvo(dir.path(), line, {}, "",
                   {{"LC_ALL", "C"},
                    {"TMPDIR", dir.file("tmp")},
                    {"VISUAL", ""},
                    {"EDITOR", editor.find('/') == 0 || editor == "true" ||
                                       editor.starts_with("tarvo-")
                                   ? editor
                                   : dir.file(editor)}});
  }
  return runs;
}

// The lines of `text` but those equal to one of `dropped`.
std::string without(const std::string& text, const strings& dropped) {
  std::string kept;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at);
    const std::string line = text.substr(at, end - at);
    at = end == std::string::npos ? text.size() : end + 1;
    if (std::find(dropped.begin(), dropped.end(), line) == dropped.end())
      kept += line + "\n";
  }
  return kept;
}

TEST(Quiet, SuccessIsSilentAndEveryFailureToldAsWithout) {
  const struct {
    strings args;
    std::string editor;
    int status;
    bool asked = false;  // it prints what it is asked for: as without -q
  } cases[] = {
      // Merges.
      {{"-m", "a.scr", "b.scr"}, "true", 0},
      {{"-m", "new.scr", "b.scr"}, "true", 0},
      {{"-m", "a.scr", "b.scr", "damaged.scr"}, "true", 3},
      {{"-m", "a.scr", "none.scr"}, "true", 3},
      {{"-m", "text.txt", "b.scr"}, "true", 1},
      {{"-m", "damaged.scr", "b.scr"}, "true", 3},
      // Imports: a change, no change, a document at fault or missing.
      {{"--import", "d.json", "a.scr"}, "true", 0},
      {{"--import", "d.json", "b.scr"}, "true", 0},
      {{"--import", "bad.json", "a.scr"}, "true", 1},
      {{"--import", "none.json", "a.scr"}, "true", 1},
      {{"--import", "d.json", "damaged.scr"}, "true", 3},
      // Edits: a change, none, cancelled, an editor that fails or is not
      // there.
      {{"--edit", "a.scr"}, "rename.sh", 0},
      {{"--edit", "a.scr"}, "true", 0},
      {{"--edit", "a.scr"}, "empty.sh", 0},
      {{"--edit", "a.scr"}, "fail.sh", 1},
      {{"--edit", "a.scr"}, "tarvo-no-such-editor", 1},
      // What is asked for is printed as without -q.
      {{"a.scr", "b.scr"}, "true", 0, true},
      {{"-mt", "a.scr", "b.scr"}, "true", 0, true},
      {{"-m", "--json", "a.scr", "b.scr"}, "true", 0, true},
      {{"--json", "a.scr"}, "true", 0, true},
      {{"-m", "--changes", "a.scr", "damaged.scr"}, "true", 3},
  };
  for (const auto& c : cases) {
    std::string what = c.editor + ":";
    for (const std::string& a : c.args) what += " " + a;
    const pair_of_runs r = both(c.args, c.editor);
    EXPECT_EQ(r.plain.status, c.status) << what << "\n" << r.plain.err;
    EXPECT_EQ(r.quiet.status, r.plain.status) << what;
    const bool silent = c.status == 0 && !c.asked;
    EXPECT_EQ(r.quiet.out, silent ? "" : r.plain.out) << what;
    // A run that did all it was asked does not say that nothing changed.
    EXPECT_EQ(r.quiet.err,
              silent ? without(r.plain.err, {"tarvo: a.scr: no changes",
                                             "tarvo: b.scr: no changes",
                                             "tarvo: a.scr: edit cancelled"})
                     : r.plain.err)
        << what;
  }

  // -q --changes: the change list alone, as asked, where all went well.
  pair_of_runs r = both({"-m", "--changes", "a.scr", "b.scr"});
  const std::string lines = both({"-m", "a.scr", "b.scr"}).plain.out;
  ASSERT_TRUE(r.plain.out.starts_with(lines));
  EXPECT_EQ(r.quiet.out, r.plain.out.substr(lines.size()));
  EXPECT_NE(r.quiet.out, "");
  EXPECT_EQ(r.quiet.status, 0);

  // The notice that the list is full, with nothing left out, tells of
  // nothing wrong; with files left out it is told, and the lines too.
  const std::string notice = std::string(texts::too_many_files.sjis) + "\n";
  strings full = {"-m", "t.scr"};
  for (int i = 0; i < 32; ++i) full.push_back("f" + std::to_string(i));
  const auto sources = [](const scratch_dir& dir) {
    for (int i = 0; i < 32; ++i)
      dir.write("f" + std::to_string(i), dir.read("b.scr"));
  };
  r = both(strings(full.begin(), full.end() - 1), "true", sources);
  EXPECT_EQ(r.plain.err, notice);
  EXPECT_EQ(r.quiet.err, "");
  EXPECT_EQ(r.quiet.out, "");
  EXPECT_EQ(r.quiet.status, 0);
  r = both(full, "true", sources);
  EXPECT_EQ(r.quiet.err, notice +
                             "tarvo: 1 file left out, from f31 on; merge them "
                             "in a second run\n");
  EXPECT_EQ(r.quiet.out, r.plain.out);
  EXPECT_EQ(r.quiet.err, r.plain.err);
  EXPECT_EQ(r.quiet.status, 3);
}

}  // namespace
