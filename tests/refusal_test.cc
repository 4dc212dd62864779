// The slips a command line can hold are refused before anything is read
// or written, and the exit status tells a script what happened: 0 done, 1
// failed, 2 refused, 3 done with a file left out.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "cli/options.h"
#include "run_tarvo.h"
#include "text/sjis_texts.h"

namespace {

using strings = std::vector<std::string>;

// A file's bytes and inode.
struct file_state {
  std::string bytes;
  ino_t inode = 0;
  bool operator==(const file_state&) const = default;
};

class Refusal : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.write("a.scr", score_file_bytes_of(sample_book("a")));
    dir.write("b.scr", score_file_bytes_of(sample_book("b")));
    std::string damaged = score_file_bytes_of(sample_book("d"));
    damaged[1 * 32 + 7] ^= 1;
    dir.write("damaged.scr", damaged);
    dir.write("text.txt", "no scores\n");
    dir.write("d.json", run_tarvo(dir.path(), {"--json", "b.scr"}).out);
  }

  std::vector<std::pair<std::string, file_state>> files() const {
    std::vector<std::pair<std::string, file_state>> states;
    for (const std::string& name : dir.names()) {
      struct stat st {};
      EXPECT_EQ(stat(dir.file(name).c_str(), &st), 0);
      states.push_back({name, {dir.read(name), st.st_ino}});
    }
    return states;
  }

  scratch_dir dir;
};

std::string first_line(const std::string& text) {
  return text.substr(0, text.find('\n'));
}

TEST_F(Refusal, EverySlipIsNamedAndNothingIsReadOrWritten) {
  const struct {
    strings args;
    const char* line;  // the first line of standard error
    bool slip;  // an option that cannot be read: the help's way and usage
  } cases[] = {
      // Options tarvo does not know, with or without files.
      {{"--vesion", "a.scr"},
       "tarvo: unknown option --vesion; did you mean --version?",
       true},
      {{"-x", "a.scr"}, "tarvo: unknown option -x", true},
      {{"-x"}, "tarvo: unknown option -x", true},
      {{"a.scr", "--j\x1bson"}, "tarvo: unknown option --j?son", true},
      // Known words in a wrong form, with the right one.
      {{"-M", "a.scr", "b.scr"},
       "tarvo: unknown option -M; did you mean -m?",
       true},
      {{"-N1", "a.scr"}, "tarvo: unknown option -N1; did you mean -n1?", true},
      {{"-json", "a.scr"},
       "tarvo: unknown option -json; did you mean --json?",
       true},
      {{"--json=yes", "a.scr"},
       "tarvo: --json=yes: --json takes no value",
       true},
      {{"-Q", "-m", "a.scr", "b.scr"},
       "tarvo: unknown option -Q; did you mean -q?",
       true},
      // A long option a key or two wrong, with its value where it has one.
      {{"--jsno", "a.scr"},
       "tarvo: unknown option --jsno; did you mean --json?",
       true},
      {{"-m", "--chnages", "a.scr", "b.scr"},
       "tarvo: unknown option --chnages; did you mean --changes?",
       true},
      {{"-m", "--change", "a.scr"},
       "tarvo: unknown option --change; did you mean --changes?",
       true},
      {{"--edti", "a.scr"},
       "tarvo: unknown option --edti; did you mean --edit?",
       true},
      {{"-m", "--wiat=5", "a.scr", "b.scr"},
       "tarvo: unknown option --wiat=5; did you mean --wait=5?",
       true},
      {{"--imprt=d.json", "a.scr"},
       "tarvo: unknown option --imprt=d.json; did you mean --import=d.json?",
       true},
      {{"-m", "--quite", "a.scr", "b.scr"},
       "tarvo: unknown option --quite; did you mean --quiet?",
       true},
      // Abbreviations are not taken, so that a later option cannot change
      // what an old command line means: the one meant, where it is near.
      {{"--ed", "a.scr"},
       "tarvo: unknown option --ed; did you mean --edit?",
       true},
      {{"--vers", "a.scr"}, "tarvo: unknown option --vers", true},
      {{"--wait", "30", "-m", "a.scr", "b.scr"},
       "tarvo: --wait takes its value after \"=\": --wait=30",
       true},
      {{"-m", "a.scr", "--wait"},
       "tarvo: --wait takes its value after \"=\": --wait=SECONDS",
       true},
      {{"-m", "--wait=1s", "a.scr"},
       "tarvo: --wait=1s: --wait= takes a whole number of seconds, such as "
       "--wait=60",
       true},
      {{"--import"},
       "tarvo: --import needs a document: --import DOC, - for standard input",
       true},
      {{"a.scr", "--import="},
       "tarvo: --import needs a document: --import DOC, - for standard input",
       true},
      // Letters -m does not take; those beside t were meant as t.
      {{"-my", "a.scr", "b.scr"},
       "tarvo: -my: -m takes the letters n, u and t, not \"y\"; did you mean "
       "-mt?",
       true},
      {{"-mR", "a.scr"},
       "tarvo: -mR: -m takes the letters n, u and t, not \"R\"; did you mean "
       "-mt?",
       true},
      {{"-mnf", "a.scr"},
       "tarvo: -mnf: -m takes the letters n, u and t, not \"f\"; did you mean "
       "-mnt?",
       true},
      {{"-mx", "a.scr"},
       "tarvo: -mx: -m takes the letters n, u and t, not \"x\"",
       true},
      {{"-m0"}, "tarvo: -m0: -m takes the letters n, u and t, not \"0\"", true},
      {{"-mtｔ", "a.scr"},
       "tarvo: -mtｔ: -m takes the letters n, u and t, not \"ｔ\"",
       true},
      {{"-mt", "a.scr", "-m.scr"},
       "tarvo: -m.scr: -m takes the letters n, u and t, not \".\"",
       true},
      // A later -m starts over: one that drops the t of a dry run would
      // write.
      {{"-mt", "-mu", "a.scr", "b.scr"},
       "tarvo: -mu after -mt: a later -m starts over and would write what "
       "-mt only prints; give the letters in one: -mtu",
       true},
      {{"-mNT", "a.scr", "-m", "b.scr"},
       "tarvo: -m after -mNT: a later -m starts over and would write what "
       "-mNT only prints; give the letters in one: -mnt",
       true},
      // -n and its game apart would make a file named 2.
      {{"-m", "-n", "2", "a.scr", "b.scr"},
       "tarvo: -n 2: the game goes in the same word: write -n2",
       true},
      // Options that do not go together.
      {{"--changes", "a.scr"},
       "tarvo: --changes lists what -m, --import or --edit changes; it does "
       "not go with a display",
       false},
      {{"--edit"},
       "tarvo: --edit takes one score file, without -m, --json or --import",
       false},
      {{"--edit", "-mt", "a.scr"},
       "tarvo: --edit takes one score file, without -m, --json or --import",
       false},
      {{"--import", "d.json", "a.scr", "b.scr"},
       "tarvo: --import writes one score file: give exactly one",
       false},
      // Standard input is not a terminal: the "-" was forgotten, or the
      // score file, and the command that reads standard input is offered.
      {{"--import", "a.scr"},
       "tarvo: --import took a.scr as the document, so no score file is "
       "left to write it into; to read standard input into a.scr: tarvo "
       "--import - a.scr",
       false},
      {{"-n2", "--import=my [a].scr"},
       "tarvo: --import took my [a].scr as the document, so no score file is "
       "left to write it into; to read standard input into my [a].scr: "
       "tarvo --literal --import - 'my [a].scr'",
       false},
      {{"--import", "d.json", "-m", "a.scr"},
       "tarvo: --import writes the document's rankings; it does not go with "
       "-m",
       false},
  };
  const auto before = files();
  for (const environment& env :
       {environment{{"LC_ALL", "C"}}, environment{{"LC_ALL", "C.UTF-8"}}}) {
    for (const auto& c : cases) {
      std::string what = env[0].second + ":";
      for (const std::string& a : c.args) what += " " + a;
      const run_result r = run_tarvo(dir.path(), c.args, {}, "", env, -1);
      EXPECT_EQ(r.status, 2) << what;
      EXPECT_EQ(r.out, "") << what;
      EXPECT_EQ(first_line(r.err), c.line) << what;
      const std::string rest = r.err.substr(r.err.find('\n') + 1);
      EXPECT_EQ(rest,
                c.slip ? (message_text(try_help_text()) + "\n") + usage_text()
                       : std::string())
          << what;
      EXPECT_EQ(files(), before) << what;
    }
  }
  // What -n 2 meant, and a file named 2 reached as ./2 or after --.
  EXPECT_EQ(run_tarvo(dir.path(), {"-m", "-n2", "a.scr", "b.scr"}).status, 0);
  for (const strings& args :
       {strings{"-m", "-n", "./2", "a.scr"}, strings{"-m", "-n", "--", "2"}}) {
    const run_result r = run_tarvo(dir.path(), args);
    EXPECT_EQ(r.status, 0) << args[2];
    EXPECT_TRUE(dir.exists("2")) << args[2];
    unlink(dir.file("2").c_str());
  }
}

TEST_F(Refusal, ExitStatusTellsWhatHappenedTheFirstOf2_1_3) {
  const struct {
    strings args;
    int status;
  } cases[] = {
      {{"a.scr", "b.scr"}, 0},
      {{}, 0},  // the usage text
      {{"-mt", "a.scr", "b.scr"}, 0},
      {{"a.scr", "damaged.scr"}, 1},  // a file not shown
      {{"--json", "a.scr", "none.scr"}, 1},
      {{"-m", "text.txt", "a.scr"}, 1},  // the target refused
      {{"-m", "text.txt", "a.scr", "none.scr"}, 1},
      {{"--import", "none.json", "a.scr"}, 1},
      // Written, or printed, with a file left out or read only in part.
      {{"-mt", "a.scr", "none.scr"}, 3},
      {{"-mt", "--json", "a.scr", "text.txt"}, 3},
      {{"-mt", "damaged.scr", "a.scr"}, 3},
      {{"-mt", "a.scr", "damaged.scr"}, 3},
      {{"-m", "new.scr", "a.scr", "none.scr"}, 3},
      {{"--import", "d.json", "damaged.scr"}, 3},
      // Refused first, whatever else is wrong.
      {{"-x", "none.scr"}, 2},
  };
  for (const auto& c : cases) {
    std::string what;
    for (const std::string& a : c.args) what += " " + a;
    EXPECT_EQ(run_tarvo(dir.path(), c.args).status, c.status) << what;
  }
}

TEST_F(Refusal, FilesBeyond32AreCountedAndTheFirstNamed) {
  strings args = {"-m", "t.scr"};
  for (int i = 2; i <= 40; ++i)
    args.push_back("f" + std::to_string(i) + ".scr");
  const std::string notice = std::string(texts::too_many_files.sjis) + "\n";
  // With 32 files the notice alone, and nothing is left out.
  const strings exactly(args.begin(), args.begin() + 33);
  run_result r = run_tarvo(dir.path(), exactly);
  EXPECT_TRUE(r.err.starts_with(notice)) << r.err;
  EXPECT_EQ(r.err.find("left out"), std::string::npos) << r.err;
  EXPECT_EQ(r.status, 3);  // the missing sources, not the limit
  // 40: the eight from f33.scr on are left out, each counted once.
  args.push_back("F40.SCR");
  args.push_back("t.scr");
  r = run_tarvo(dir.path(), args);
  EXPECT_EQ(r.err.substr(0, r.err.find('\n', notice.size()) + 1),
            notice +
                "tarvo: 8 files left out, from f33.scr on; merge them in a "
                "second run\n");
  EXPECT_EQ(r.status, 3);
  // A display that could not show them has failed.
  args.assign(args.begin() + 2, args.begin() + 41);
  for (const std::string& a : args) dir.write(a, dir.read("a.scr"));
  r = run_tarvo(dir.path(), args, {}, "", {{"LC_ALL", "C.UTF-8"}});
  EXPECT_EQ(r.err,
            "ファイルは最大32個までです\n"
            "tarvo: 7 files left out, from f34.scr on; show them in a second "
            "run\n");
  EXPECT_EQ(r.status, 1);
}

TEST_F(Refusal, AStandardOutputThatCannotBeWrittenIsTold) {
  const std::string error =
      "tarvo: write error: " + std::string(std::strerror(ENOSPC)) + "\n";
  const std::string before = dir.read("a.scr");
  run_result r = run_tarvo(dir.path(), {"a.scr"}, {}, "/dev/full");
  EXPECT_EQ(r.err, error);
  EXPECT_EQ(r.status, 1);
  r = run_tarvo(dir.path(), {"--json", "a.scr", "none.scr"}, {}, "/dev/full");
  EXPECT_EQ(r.err, "tarvo: none.scr: " + std::string(std::strerror(ENOENT)) +
                       "\n" + error);
  EXPECT_EQ(r.status, 1);
  // A merge says whether it wrote its target, since its lines are lost;
  // failed output comes before a file left out.
  r = run_tarvo(dir.path(), {"-m", "a.scr", "b.scr", "text.txt"}, {},
                "/dev/full");
  EXPECT_EQ(r.err, "tarvo: a.scr: written\n" + error);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(dir.read("a.scr"), before);
  r = run_tarvo(dir.path(), {"-m", "text.txt", "b.scr"}, {}, "/dev/full");
  EXPECT_EQ(r.err, "tarvo: text.txt: nothing written\n" + error);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(dir.read("text.txt"), "no scores\n");
  // A dry run writes no target: the error alone.
  r = run_tarvo(dir.path(), {"-mt", "a.scr", "b.scr"}, {}, "/dev/full");
  EXPECT_EQ(r.err, error);
  EXPECT_EQ(r.status, 1);
  r = run_tarvo(dir.path(), {"--help"}, {}, "/dev/full");
  EXPECT_EQ(r.err, error);
  EXPECT_EQ(r.status, 1);
}

}  // namespace
