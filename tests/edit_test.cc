// --edit, end to end: editors are small sh scripts run on the private file,
// and once a real editor runs in tmux.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "run_tarvo.h"
#include "text/sjis_texts.h"

namespace {

const std::string done = std::string(texts::done.sjis) + "\n";
const std::string updated =
    "t.scr" + std::string(texts::updating.sjis) + "\n" + done;

std::string name_of(const score_entry& e) { return e.name.data(); }

std::string read_file(const std::string& path) {
  std::string text;
  const int fd = open(path.c_str(), O_RDONLY);
  char buf[65536];
  ssize_t n = 0;
  while (fd >= 0 && (n = read(fd, buf, sizeof buf)) > 0)
    text.append(buf, static_cast<std::size_t>(n));
  if (fd >= 0) close(fd);
  return text;
}

// A target t.scr (sample_book("a")) and b.scr in one directory, and the
// directory the private file goes to (TMPDIR).
class Edit : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.write("t.scr", score_file_bytes_of(a));
    dir.write("b.scr", score_file_bytes_of(sample_book("b")));
  }

  // An editor: a script whose body runs with the file as $1.
  std::string editor(const std::string& name, const std::string& body) {
    dir.write(name, "#!/bin/sh\n" + body + "\n");
    EXPECT_EQ(chmod(dir.file(name).c_str(), 0755), 0);
    return dir.file(name);
  }

  environment env(const std::string& editor_command,
                  const std::string& visual = "") const {
    return {{"LC_ALL", "C"},
            {"TMPDIR", tmp.path()},
            {"EDITOR", editor_command},
            {"VISUAL", visual},
            {"TARVO", TARVO_BINARY}};
  }

  run_result edit(const std::string& editor_command,
                  std::vector<std::string> args = {"--edit", "t.scr"}) {
    return run_tarvo(dir.path(), args, {}, "", env(editor_command));
  }

  score_book target() const { return book_of(dir.read("t.scr")); }

  // The one file left in TMPDIR: the kept edit.
  std::string kept_file() const {
    const std::vector<std::string> names = tmp.names();
    EXPECT_EQ(names.size(), 1u);
    return names.empty() ? "" : tmp.file(names.front());
  }

  scratch_dir dir;
  scratch_dir tmp;
  score_book a = sample_book("a");
};

TEST_F(Edit, TheCommonEdits) {
  struct edit_case {
    const char* what;
    std::string script;
    std::function<void(score_book&)> change;
  };
  const edit_case cases[] = {
      {"rename", "sed -i 's/\"a0\"/\"renamed\"/' \"$1\"",
       [](score_book& b) {
         for (game_table& t : b) t[0] = entry("renamed", t[0].score, 100);
       }},
      // What the terminal sends the editor reaches tarvo too: it waits on.
      {"rename after SIGINT and SIGQUIT",
       "kill -INT $PPID; kill -QUIT $PPID\n"
       "sed -i 's/\"a0\"/\"renamed\"/' \"$1\"",
       [](score_book& b) {
         for (game_table& t : b) t[0] = entry("renamed", t[0].score, 100);
       }},
      {"delete an entry",
       "sed -i '0,/\"name\": \"a3\"/{/\"name\": \"a3\"/d}' \"$1\"",
       [](score_book& b) {
         std::move(b[0].begin() + 4, b[0].end(), b[0].begin() + 3);
         b[0][9] = empty_entry;
       }},
      {"a score that moves the entry",
       "sed -i '0,/\"a9\", \"score\": 810/s//\"a9\", \"score\": 999/' \"$1\"",
       [](score_book& b) {
         std::move_backward(b[0].begin(), b[0].begin() + 9, b[0].end());
         b[0][0] = entry("a9", 999, 109);
       }},
  };
  for (const edit_case& c : cases) {
    dir.write("t.scr", score_file_bytes_of(a));
    const run_result r = edit(editor("ed.sh", c.script));
    EXPECT_EQ(r.status, 0) << c.what << "\n" << r.err;
    EXPECT_EQ(r.out, updated) << c.what;
    EXPECT_EQ(r.err, "") << c.what;
    score_book expected = a;
    c.change(expected);
    EXPECT_TRUE(target() == expected) << c.what;
    EXPECT_EQ(tmp.names(), std::vector<std::string>{}) << c.what;
  }
}

ino_t inode_of(const std::string& path) { return stat_of(path).st_ino; }

// What an edit leaves as it was keeps its bytes, as through --import: a
// player renamed in games 2 and 6 writes those two anew, and the other
// games keep the key bytes another program gave them; a text only laid out
// anew is no change at all.
TEST_F(Edit, WhatItLeavesAsItWasKeepsItsBytes) {
  score_book book = a;
  for (const int g : {1, 5}) book[g][3] = entry("solo", book[g][3].score, 103);
  const std::string file = file_with_own_keys(book);
  dir.write("t.scr", file);
  run_result r = edit(editor("ed.sh", "sed -i 's/\"solo\"/\"duo\"/' \"$1\""));
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string now = dir.read("t.scr");
  constexpr std::size_t game_bytes = 320;
  for (std::size_t g = 0; g < 7; ++g)
    EXPECT_EQ(now.substr(g * game_bytes, game_bytes) ==
                  file.substr(g * game_bytes, game_bytes),
              g != 1 && g != 5)
        << "game " << g + 1;
  for (const int g : {1, 5}) book[g][3] = entry("duo", book[g][3].score, 103);
  EXPECT_TRUE(target() == book);

  const ino_t inode = inode_of(dir.file("t.scr"));
  r = edit(
      editor("indent.sh",
             "python3 -c 'import json, sys; d = json.load(open(sys.argv[1]));"
             " json.dump(d, open(sys.argv[1], \"w\"), indent=7)' \"$1\""));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, updated);
  EXPECT_EQ(r.err, "tarvo: t.scr: no changes\n");
  EXPECT_EQ(dir.read("t.scr"), now);
  EXPECT_EQ(inode_of(dir.file("t.scr")), inode);
  EXPECT_EQ(tmp.names(), std::vector<std::string>{});
}

// The edit's text carries the stored bytes as the import's document does:
// the game written anew keeps the form of a name whose text stays, and one
// renamed is stored as its new text says.
TEST_F(Edit, StoredByteFormsStayWhereTheirTextDoes) {
  score_book book = a;
  // Ⅰ纊 by the IBM and the NEC-selected code, and Ⅰ by the IBM one, which
  // the import writes as 87 54 FA 5C and 87 54.
  book[0][0] = entry("\xfa\x4a\xed\x40", a[0][0].score, 100);
  book[0][1] = entry("\xfa\x4a", a[0][1].score, 101);
  dir.write("t.scr", score_file_bytes_of(book));
  const run_result r = edit(editor("ed.sh", "sed -i 's/\"Ⅰ\"/\"Ⅱ\"/' \"$1\""));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, updated);
  book[0][1] = entry("\x87\x55", a[0][1].score, 101);
  EXPECT_TRUE(target() == book);
}

// A run that changes nothing ends alike: the target's line and 完了, and the
// import and the edit say so on standard error, where the merge is silent.
TEST_F(Edit, ARunThatChangesNothingEndsAsTheOthersDo) {
  dir.write("doc.json", run_tarvo(dir.path(), {"--json", "t.scr"}).out);
  const run_result merge = run_tarvo(dir.path(), {"-m", "t.scr"});
  const run_result import =
      run_tarvo(dir.path(), {"--import", "doc.json", "t.scr"});
  const run_result edited = edit("true");
  for (const run_result* r : {&merge, &import, &edited}) {
    EXPECT_EQ(r->status, 0) << r->err;
    EXPECT_TRUE(
        r->out.starts_with("t.scr" + std::string(texts::updating.sjis) + "\n"))
        << r->out;
    EXPECT_TRUE(r->out.ends_with(done)) << r->out;
  }
  EXPECT_EQ(import.out, updated);
  EXPECT_EQ(edited.out, updated);
  EXPECT_EQ(merge.err, "");
  EXPECT_EQ(import.err, "tarvo: t.scr: no changes\n");
  EXPECT_EQ(edited.err, import.err);
}

TEST_F(Edit, ThePrivateFileIsTheTargetsDocumentWithMode0600) {
  const run_result json = run_tarvo(dir.path(), {"--json", "t.scr"});
  const run_result r =
      edit(editor("look.sh",
                  "stat -c '%a' \"$1\" > seen; echo \"$1\" >> seen; "
                  "cp \"$1\" text; sed -i 's/\"a0\"/\"b\"/' \"$1\""));
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string seen = dir.read("seen");
  const std::size_t end = seen.find('\n', 4);
  EXPECT_EQ(seen.substr(0, 4), "600\n") << seen;
  EXPECT_TRUE(is_edit_file_name(seen.substr(4, end - 4), tmp.path())) << seen;
  EXPECT_EQ(end, seen.size() - 1) << seen;
  EXPECT_EQ(tmp.names(), std::vector<std::string>{}) << "removed once saved";
  EXPECT_EQ(dir.read("text"), json.out) << "the text is what --json shows";
}

TEST_F(Edit, NothingWrittenWhenTheEditorFailsOrChangesNothing) {
  const std::string before = dir.read("t.scr");
  run_result r = edit(editor("fail.sh", "sed -i 's/a0/x/' \"$1\"; exit 1"));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "tarvo: t.scr: the editor failed (exit status 1); nothing "
            "written\n");
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(tmp.names(), std::vector<std::string>{});

  r = edit("true");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "tarvo: t.scr: no changes\n");
  EXPECT_EQ(tmp.names(), std::vector<std::string>{});

  // Emptied to cancel.
  r = edit(editor("empty.sh", "printf ' \\n\\n' > \"$1\""));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "tarvo: t.scr: edit cancelled\n");
  EXPECT_EQ(tmp.names(), std::vector<std::string>{});
  EXPECT_EQ(dir.read("t.scr"), before);

  // A crash after the file was saved keeps it.
  r = edit(editor("crash.sh",
                  "ulimit -c 0; sed -i 's/\"a0\"/\"saved\"/' \"$1\"; "
                  "kill -SEGV $$"));
  EXPECT_EQ(r.status, 1);
  const std::string file = kept_file();
  EXPECT_TRUE(r.err.starts_with("tarvo: t.scr: the editor failed (signal " +
                                std::to_string(SIGSEGV) +
                                ")\ntarvo: your edit is kept in " + file))
      << r.err;
  EXPECT_NE(read_file(file).find("saved"), std::string::npos);
  EXPECT_EQ(dir.read("t.scr"), before);
}

// The shell's 127 (not found) and 126 (found, not run) name the editor and
// how to choose another; the shell's own line comes first.
TEST_F(Edit, AnEditorThatCannotBeStartedIsNamedAndTheWayToAnother) {
  const std::string before = dir.read("t.scr");
  dir.write("not-a-program", "text\n");
  const struct {
    std::string editor;
    std::string visual;
    int status;
  } cases[] = {
      {"tarvo-no-such-editor --wait", "", 127},
      {"vi", "tarvo-no-such-editor", 127},
      {dir.file("not-a-program"), "", 126},
  };
  for (const auto& c : cases) {
    const run_result r = run_tarvo(dir.path(), {"--edit", "t.scr"}, {}, "",
                                   env(c.editor, c.visual));
    EXPECT_EQ(r.status, 1) << c.editor;
    EXPECT_EQ(r.out, "") << c.editor;
    EXPECT_TRUE(r.err.ends_with(
        "\ntarvo: t.scr: the editor \"" +
        (c.visual.empty() ? c.editor : c.visual) +
        "\" could not be started (exit status " + std::to_string(c.status) +
        "); nothing written; choose another with VISUAL or EDITOR (VISUAL "
        "comes first), such as EDITOR=vi\n"))
        << r.err;
    EXPECT_EQ(tmp.names(), std::vector<std::string>{});
    EXPECT_EQ(dir.read("t.scr"), before);
  }
}

TEST_F(Edit, AWrongTextWithoutATerminalIsKept) {
  const struct {
    std::string script;
    std::string place;  // after the file's name: its line and column
    std::string fault;  // of the lines told, or ""
  } wrongs[] = {
      // The fault at its line and column of the file, for the editor to
      // jump to.
      {"sed -i 's/\"score\": 900/\"score\": 9x00/' \"$1\"", ":6:44: ", ""},
      // What the import does not read may not change either.
      {"sed -i '0,/\"rank\": 1,/s//\"rank\": 2,/' \"$1\"", ":6:18: ",
       "files[0].games[0].ranking[0].rank (game 1, rank 1): follows score and "
       "seconds; change those, or leave rank alone\n"},
      // The text is UTF-8 in every locale, and a byte that is not says so.
      {"sed -i 's/\"a0\"/\"a\\x890\"/' \"$1\"", ":6:31: ",
       "the byte \\x89 is not UTF-8: save the text as UTF-8 (an edit's text "
       "is UTF-8 in every locale)\n"},
  };
  for (const auto& [script, place, fault] : wrongs) {
    const run_result r = edit(editor("wrong.sh", script));
    EXPECT_EQ(r.status, 1);
    const std::string file = kept_file();
    EXPECT_NE(r.err.find("tarvo: " + file + place), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(fault), std::string::npos) << r.err;
    EXPECT_TRUE(r.err.ends_with(
        "tarvo: your edit is kept in " + file +
        "\ntarvo: once it is right, this replaces the games it lists: tarvo "
        "--import " +
        file + " t.scr\n"))
        << r.err;
    EXPECT_EQ(r.err.find("Edit again?"), std::string::npos);
    EXPECT_NE(read_file(file), run_tarvo(dir.path(), {"--json", "t.scr"}).out)
        << "the edit is kept";
    EXPECT_TRUE(target() == a);
    unlink(file.c_str());
  }
}

// Runs tarvo with a pseudo-terminal as its controlling terminal and
// standard input, on which `typed` waits to be read; `shown` gets what the
// terminal shows (the typing echoed, too).
run_result run_with_terminal(const std::string& cwd,
                             const std::vector<std::string>& args,
                             const environment& env, const std::string& typed,
                             std::string& shown) {
  int master = -1;
  int slave = -1;
  EXPECT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(write(master, typed.data(), typed.size()),
            static_cast<ssize_t>(typed.size()));
  const run_result r = run_tarvo(cwd, args, {}, "", env, slave);
  close(slave);
  EXPECT_EQ(fcntl(master, F_SETFL, O_NONBLOCK), 0);
  shown.clear();
  char buf[4096];
  ssize_t n = 0;
  while ((n = read(master, buf, sizeof buf)) > 0)
    shown.append(buf, static_cast<std::size_t>(n));
  close(master);
  return r;
}

TEST_F(Edit, AWrongTextIsEditedAgainWhenTheTerminalSaysSo) {
  // The first edit breaks a number, the second mends it to another score.
  const std::string script = editor(
      "twice.sh",
      "n=$(cat count 2>/dev/null || echo 0); echo $((n + 1)) > count\n"
      "if [ \"$n\" = 0 ]; then sed -i 's/\"score\": 900/\"score\": 9x00/' "
      "\"$1\"\n"
      "else sed -i 's/\"score\": 9x00/\"score\": 555/' \"$1\"; fi");
  std::string shown;
  run_result r = run_with_terminal(dir.path(), {"--edit", "t.scr"}, env(script),
                                   "y\n", shown);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(dir.read("count"), "2\n");
  // On the terminal, not on standard error, which may go to a log.
  EXPECT_NE(shown.find("Edit again? [Y/n] "), std::string::npos) << shown;
  EXPECT_EQ(r.err.find("Edit again?"), std::string::npos) << r.err;
  EXPECT_EQ(r.out, updated);
  EXPECT_EQ(target()[0][9], entry("a0", 555, 100)) << "moved to the end";
  EXPECT_EQ(tmp.names(), std::vector<std::string>{});

  // "n" keeps the wrong text.
  dir.write("count", "0\n");
  dir.write("t.scr", score_file_bytes_of(a));
  r = run_with_terminal(dir.path(), {"--edit", "t.scr"}, env(script), "n\n",
                        shown);
  EXPECT_EQ(r.status, 1);
  const std::string file = kept_file();
  EXPECT_NE(shown.find("Edit again? [Y/n] "), std::string::npos) << shown;
  EXPECT_TRUE(r.err.ends_with(
      "tarvo: your edit is kept in " + file +
      "\ntarvo: once it is right, this replaces the games it lists: tarvo "
      "--import " +
      file + " t.scr\n"))
      << r.err;
  EXPECT_TRUE(target() == a);
  // The command given applies it once it is right.
  std::string text = read_file(file);
  text.replace(text.find("9x00"), 4, "555");
  tmp.write(tmp.names().front(), text);
  const run_result applied = run_tarvo(dir.path(), {"--import", file, "t.scr"});
  EXPECT_EQ(applied.status, 0) << applied.err;
  EXPECT_EQ(target()[0][9], entry("a0", 555, 100));
}

// In Japanese the question is Japanese, and はい and いいえ answer it as
// well as y and n, in the terminal's form.
TEST_F(Edit, TheQuestionAndItsAnswersInJapanese) {
  const std::string script = editor(
      "twice.sh",
      "n=$(cat count 2>/dev/null || echo 0); echo $((n + 1)) > count\n"
      "if [ \"$n\" = 0 ]; then sed -i 's/\"score\": 900/\"score\": 9x00/' "
      "\"$1\"\n"
      "else sed -i 's/\"score\": 9x00/\"score\": 555/' \"$1\"; fi");
  const std::string question = "もう一度編集しますか？ [はい(Y)/いいえ(n)] ";
  const std::string sjis_question = iconv_bytes(question, "UTF-8", "CP932");
  const struct {
    const char* locale;
    std::string typed;
    bool again;
  } cases[] = {
      {"ja_JP.UTF-8", "はい\n", true},
      {"ja_JP.UTF-8", "いいえ\n", false},
      {"ja_JP.UTF-8", "y\n", true},
      {"ja_JP.UTF-8", "n\n", false},
      {"ja_JP.SJIS", iconv_bytes("はい\n", "UTF-8", "CP932"), true},
      {"ja_JP.SJIS", iconv_bytes("いいえ\n", "UTF-8", "CP932"), false},
      // The Japanese words in the other form are no answer: asked again,
      // until the end of the input (Ctrl-D).
      {"ja_JP.SJIS", "はい\n\x04", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + " " + c.typed);
    dir.write("count", "0\n");
    dir.write("t.scr", score_file_bytes_of(a));
    for (const std::string& name : tmp.names())
      ASSERT_EQ(std::remove(tmp.file(name).c_str()), 0);
    environment e = env(script);
    e.front() = {"LANG", c.locale};
    std::string shown;
    const run_result r =
        run_with_terminal(dir.path(), {"--edit", "t.scr"}, e, c.typed, shown);
    const bool utf8 = std::string(c.locale).ends_with("UTF-8");
    EXPECT_NE(shown.find(utf8 ? question : sjis_question), std::string::npos)
        << shown;
    EXPECT_EQ(r.status, c.again ? 0 : 1) << r.err;
    EXPECT_EQ(target()[0][9] == entry("a0", 555, 100), c.again);
  }
}

TEST_F(Edit, AMergeWhileTheEditorRunsIsKept) {
  const run_result r = edit(editor("merge.sh",
                                   "\"$TARVO\" -m t.scr b.scr > /dev/null\n"
                                   "sed -i 's/\"a0\"/\"mine\"/' \"$1\""));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err,
            "tarvo: t.scr: changed since the edit began; your changes went "
            "into the newer file, 35 of whose entries came from the other "
            "run\n");
  EXPECT_EQ(r.out, updated);
  for (const game_table& t : target()) {
    EXPECT_EQ(name_of(t[0]), "b0");
    EXPECT_EQ(name_of(t[1]), "mine");
    EXPECT_EQ(name_of(t[9]), "b4");
  }
  EXPECT_EQ(tmp.names(), std::vector<std::string>{});
}

// Both streams in one file, as "> log 2>&1" gives them: the target's line,
// when the file met at the save is no score file, before the note that
// keeps the edit.
TEST_F(Edit, ItsLinesComeInTheOrderTheyHappen) {
  const std::vector<std::string> together = {"/bin/sh", "-c",
                                             "exec \"$0\" \"$@\" 2>&1"};
  const std::string replace = editor(
      "replace.sh", "sed -i 's/\"a0\"/\"mine\"/' \"$1\"\necho junk > t.scr");
  const run_result r =
      run_tarvo(dir.path(), {"--edit", "t.scr"}, together, "", env(replace));
  EXPECT_EQ(r.status, 1);
  ASSERT_TRUE(r.out.starts_with("t.scr")) << r.out;
  EXPECT_GT(r.out.find("tarvo: your edit is kept in "), r.out.find('\n'))
      << r.out;
}

// Both sides changed game 1's a0, its name kept: a conflict. Both renamed
// it: both removed it, and both new names do not fit into the ten.
TEST_F(Edit, AnEntryChangedMeanwhileAsWellIsNotWritten) {
  const struct {
    std::string theirs, mine, first, lost;  // first: game 1's first, as left
  } cases[] = {
      {"s/\"a0\", \"score\": 900/\"a0\", \"score\": 901/",
       "s/\"a0\", \"score\": 900/\"a0\", \"score\": 905/", "a0 901",
       "{\"name\": \"a0\", \"score\": 900, \"seconds\": 100, \"date\": "
       "\"'26/12/20\"}: changed or removed by the other run"},
      {"s/\"a0\"/\"theirs\"/", "s/\"a0\"/\"mine\"/", "theirs 900",
       "{\"name\": \"a9\", \"score\": 810, \"seconds\": 109, \"date\": "
       "\"'26/12/20\"}: does not fit: the game holds ten"},
  };
  for (const auto& c : cases) {
    dir.write("t.scr", score_file_bytes_of(a));
    const run_result r = edit(
        editor("theirs.sh", "\"$TARVO\" --json -n1 t.scr | sed '" + c.theirs +
                                "' |\n"
                                "  \"$TARVO\" --import - t.scr > /dev/null\n"
                                "sed -i '" +
                                c.mine + "' \"$1\""));
    EXPECT_EQ(r.status, 1) << c.mine;
    const std::string file = kept_file();
    EXPECT_EQ(r.err,
              "tarvo: t.scr: changed since the edit began, and the other run "
              "changed or removed entries you changed or removed; nothing "
              "written\n"
              "tarvo: t.scr: game 1: " +
                  c.lost +
                  "\n"
                  "tarvo: your edit is kept in " +
                  file + "\n");
    const score_entry first = target()[0][0];
    EXPECT_EQ(name_of(first) + " " + std::to_string(first.score), c.first);
    EXPECT_EQ(name_of(target()[1][0]), "a0") << "nothing of the edit written";
    EXPECT_EQ(unlink(file.c_str()), 0);
  }
}

// A file damaged meanwhile holds no game as it is now to put the change
// into: the edit is kept, and the line says why.
TEST_F(Edit, AFileDamagedMeanwhileKeepsTheEdit) {
  const run_result r = edit(editor(
      "damage.sh",
      "printf '\\377' | dd of=t.scr bs=1 seek=1285 conv=notrunc 2>/dev/null\n"
      "cp t.scr damaged\n"
      "sed -i 's/\"a0\"/\"mine\"/' \"$1\""));
  EXPECT_EQ(r.status, 1);
  const std::string file = kept_file();
  EXPECT_EQ(r.err,
            "tarvo: t.scr: changed since the edit began, and what it holds "
            "now is damaged or of an older layout, so your changes were not "
            "put into it; nothing written\n"
            "tarvo: your edit is kept in " +
                file + "\n");
  EXPECT_EQ(dir.read("t.scr"), dir.read("damaged"));
  EXPECT_NE(read_file(file).find("\"mine\""), std::string::npos);
}

// The same result added by the text and by a merge meanwhile is one
// result, kept once, as a merge keeps a result two files hold once.
TEST_F(Edit, AResultBothSidesAddedGoesInOnce) {
  score_book half = a;
  for (game_table& t : half) std::fill(t.begin() + 5, t.end(), empty_entry);
  dir.write("t.scr", score_file_bytes_of(half));
  score_book one;
  fill_with_empty(one);
  one[0][0] = entry("new", 2000);
  dir.write("n.scr", score_file_bytes_of(one));
  const run_result r = edit(
      editor("both.sh",
             "\"$TARVO\" -mt --json t.scr n.scr |\n"
             "  sed 's/\"merged\"/\"ok\"/; s/\"rank\": [0-9]*, //' > \"$1\"\n"
             "\"$TARVO\" -m t.scr n.scr > /dev/null"));
  EXPECT_EQ(r.status, 0) << r.err;
  const game_table first = target()[0];
  EXPECT_EQ(
      std::count_if(first.begin(), first.end(),
                    [](const score_entry& e) { return name_of(e) == "new"; }),
      1);
}

// A file removed while the editor runs is no file to put the change into:
// the save is refused, as a merge's is, and the edit kept; the file is never
// made again of the change alone, without the entries the text held.
TEST_F(Edit, AFileRemovedMeanwhileIsNotMadeAgainOfTheChangeAlone) {
  const run_result r =
      edit(editor("remove.sh", "rm t.scr\nsed -i 's/\"a0\"/\"mine\"/' \"$1\""));
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_FALSE(dir.exists("t.scr"));
  EXPECT_NE(read_file(kept_file()).find("\"mine\""), std::string::npos);
}

// What follows the records counts as a change too, however long the file:
// the edit goes into the newer file, as a merge would write it.
TEST_F(Edit, BytesAppendedWhileTheEditorRunsAreAChange) {
  const run_result r = edit(editor(
      "append.sh", "printf more >> t.scr; sed -i 's/\"a0\"/\"mine\"/' \"$1\""));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err,
            "tarvo: t.scr: changed since the edit began; your changes went "
            "into the newer file, 0 of whose entries came from the other "
            "run\n");
  EXPECT_EQ(name_of(target()[0][0]), "mine");
}

constexpr off_t tebibyte = off_t{1} << 40;

// t.scr made `size` bytes long, a hole after what it holds; false where the
// file system cannot have a file so large.
bool make_sparse(const scratch_dir& dir, off_t size) {
  return truncate(dir.file("t.scr").c_str(), size) == 0;
}

// Writes the bytes of the file argv[2] into t.scr in place at offset argv[1],
// once the file system's clock has passed the change time tarvo's take saw,
// then sets t.scr's times back; the inode, size and modification time
// before and after go to `seen`.
const char* const write_in_place_script = R"(import os, sys
offset, source = int(sys.argv[1]), sys.argv[2]
before = os.stat("t.scr")
while True:
    with open("tick", "wb") as f:
        f.write(b"x")
    if os.stat("tick").st_ctime_ns > before.st_ctime_ns:
        break
fd = os.open("t.scr", os.O_WRONLY)
os.pwrite(fd, open(source, "rb").read(), offset)
os.close(fd)
os.utime("t.scr", ns=(before.st_atime_ns, before.st_mtime_ns))
after = os.stat("t.scr")
with open("seen", "w") as f:
    for st in (before, after):
        print(st.st_ino, st.st_size, st.st_mtime_ns, file=f)
)";

// Another program writes the target in place while the editor runs, with
// the same size and its modification time set back: seen in the records by
// their bytes, and past them, where nothing is read, by the change time.
TEST_F(Edit, AWriteInPlaceWithTheTimeSetBackIsAChange) {
  score_book other = a;
  other[2][9] = entry("other", 1);
  dir.write("other.scr", score_file_bytes_of(other));
  dir.write("tail", "tail");
  dir.write("in_place.py", write_in_place_script);
  const struct {
    const char* what;
    off_t size;  // 0: the records alone
    off_t at;
    const char* source;
    std::string err;
  } cases[] = {
      {"in the records", 0, 0, "other.scr",
       "tarvo: t.scr: changed since the edit began; your changes went into "
       "the newer file, 1 of whose entries came from the other run\n"},
      {"past the records of a 1 TiB file", tebibyte, tebibyte - 4, "tail",
       "tarvo: t.scr: changed since the edit began; your changes went into "
       "the newer file, 0 of whose entries came from the other run\n"},
  };
  for (const auto& c : cases) {
    dir.write("t.scr", score_file_bytes_of(a));
    if (c.size != 0 && !make_sparse(dir, c.size))
      GTEST_SKIP() << "no file of " << c.size << " bytes here";
    const run_result r = edit(editor(
        "in_place.sh", "python3 in_place.py " + std::to_string(c.at) + " " +
                           c.source + "\nsed -i 's/\"a0\"/\"mine\"/' \"$1\""));
    EXPECT_EQ(r.status, 0) << c.what;
    EXPECT_EQ(r.err, c.err) << c.what;
    std::istringstream seen(dir.read("seen"));
    std::string before, after;
    std::getline(seen, before);
    std::getline(seen, after);
    EXPECT_FALSE(before.empty()) << c.what;
    EXPECT_EQ(before, after) << c.what << ": inode, size, time";
    ASSERT_EQ(stat_of(dir.file("t.scr")).st_size, 2240) << c.what;
    EXPECT_EQ(name_of(target()[0][0]), "mine") << c.what;
    EXPECT_EQ(name_of(target()[2][9]), c.size == 0 ? "other" : "a9") << c.what;
  }
}

// The bytes of the target that an edit reads, as strace counts them: those
// of the records, however large the file; a hole of 1 TiB after them adds
// nothing.
TEST_F(Edit, AnEditReadsTheRecordsAloneOfAHugeSparseTarget) {
  const char* const strace = "/usr/bin/strace";
  if (access(strace, X_OK) != 0) GTEST_SKIP() << "no strace";
  const std::string script =
      editor("ed.sh", "sed -i 's/\"a0\"/\"mine\"/' \"$1\"");
  const std::string log = dir.file("trace.log");
  // read(3</dir/t.scr>, ""..., 2240) = 2240: the bytes a call read from
  // t.scr, or 0.
  const auto read_from_target = [](const std::string& line) -> long {
    const std::size_t open = line.find('<');
    const std::size_t close = line.find(">, ", open);
    const std::size_t equals = line.rfind(") = ");
    if (open == std::string::npos || close == std::string::npos ||
        equals == std::string::npos || equals < close)
      return 0;
    if (!line.substr(open + 1, close - open - 1).ends_with("/t.scr")) return 0;
    const std::string result = line.substr(equals + 4);
    if (result.empty() ||
        result.find_first_not_of("0123456789") != std::string::npos)
      return 0;
    return std::stol(result);
  };
  const auto bytes_read = [&](off_t size) {
    dir.write("t.scr", score_file_bytes_of(a));
    if (size != 0 && !make_sparse(dir, size)) return -1L;
    const run_result r =
        run_tarvo(dir.path(), {"--edit", "t.scr"},
                  {strace, "-qq", "-y", "-s", "0", "-o", log, "-e",
                   "trace=read,pread64,readv,preadv,preadv2"},
                  "", env(script));
    EXPECT_EQ(r.status, 0) << r.err;
    if (stat_of(dir.file("t.scr")).st_size != 2240) return -2L;  // not saved
    EXPECT_EQ(name_of(target()[0][0]), "mine");
    long total = 0;
    std::istringstream calls(read_file(log));
    for (std::string line; std::getline(calls, line);)
      total += read_from_target(line);
    return total;
  };
  const long records = bytes_read(0);
  EXPECT_GT(records, 0) << "the trace shows the reads";
  const long huge = bytes_read(tebibyte);
  if (huge == -1) GTEST_SKIP() << "no file of 1 TiB here";
  EXPECT_NE(huge, -2) << "the edit was not saved";
  EXPECT_EQ(huge, records);
}

// Merges of a huge sparse target, one after another from the editor's
// start until the edit has ended, its save among them: none waits as long
// as its --wait.
TEST_F(Edit, MergesDuringTheEditOfAHugeSparseTargetNeverWaitOut) {
  dir.write("b.scr", score_file_bytes_of(a));  // merging it changes nothing
  if (!make_sparse(dir, tebibyte)) GTEST_SKIP() << "no file of 1 TiB here";
  const run_result r = edit(editor(
      "merging.sh",
      "edit=$PPID\n"
      "(while kill -0 $edit 2>/dev/null; do\n"
      "   \"$TARVO\" --wait=1 -m t.scr b.scr > /dev/null 2>> merges.err\n"
      "   echo $? >> merges.status\n"
      " done; touch merges.end) &\n"
      "while [ ! -e merges.status ]; do sleep 0.01; done\n"
      "sed -i 's/\"a0\"/\"mine\"/' \"$1\""));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  for (int i = 0; i < 6000 && !dir.exists("merges.end"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(dir.exists("merges.end"));
  const std::string statuses = dir.read("merges.status");
  EXPECT_FALSE(statuses.empty());
  EXPECT_EQ(statuses.find_first_not_of("0\n"), std::string::npos) << statuses;
  EXPECT_EQ(dir.read("merges.err"), "");
}

// A user who may read the file but not write it, nor its directory, is
// told so before any edit is made; so is one who may write a damaged file
// but not the directory its copy goes in.
TEST_F(Edit, WriteAccessIsCheckedBeforeTheEditorStarts) {
  const passwd* user = geteuid() == 0 ? getpwnam("nobody") : nullptr;
  if (user == nullptr || access("/usr/bin/setpriv", X_OK) != 0)
    GTEST_SKIP() << "needs root, user nobody and setpriv";
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  ASSERT_EQ(chmod(dir.file("t.scr").c_str(), 0644), 0);
  ASSERT_EQ(chmod(tmp.path().c_str(), 0700), 0);
  ASSERT_EQ(chown(tmp.path().c_str(), user->pw_uid, user->pw_gid), 0);
  std::string damaged = score_file_bytes_of(a);
  damaged[40 * 32 + 5] ^= 1;
  dir.write("d.scr", damaged);
  ASSERT_EQ(chmod(dir.file("d.scr").c_str(), 0666), 0);
  const std::string script = editor("ed.sh", "touch \"$1.ran\"");
  for (const auto& [file, named] :
       {std::pair<std::string, std::string>{"t.scr", "t.scr"},
        {"new.scr", "new.scr"},
        {"d.scr", "d.scr.bak"}}) {
    const run_result r = run_tarvo(
        dir.path(), {"--edit", file},
        {"/usr/bin/setpriv", "--reuid=" + std::to_string(user->pw_uid),
         "--regid=" + std::to_string(user->pw_gid), "--clear-groups"},
        "", env(script));
    EXPECT_EQ(r.status, 1) << file;
    EXPECT_EQ(r.err, "tarvo: " + named + ": " + std::strerror(EACCES) + "\n");
    EXPECT_EQ(tmp.names(), std::vector<std::string>{}) << "no edit made";
  }
  EXPECT_TRUE(target() == a);
  EXPECT_TRUE(dir.read("d.scr") == damaged);
}

TEST_F(Edit, AMissingTargetIsCreatedFromEmptyRankings) {
  const run_result r =
      run_tarvo(dir.path(), {"--edit", "new.scr"}, {}, "",
                env(editor("first.sh",
                           "sed -i '0,/\"score\": 0,/s//\"score\": 5,/; "
                           "0,/, \"vacant\": true/s///' \"$1\"")));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "new.scr" + std::string(texts::creating.sjis) + "\n" + done);
  score_book expected;
  fill_with_empty(expected);
  expected[0][0].score = 5;
  EXPECT_TRUE(book_of(dir.read("new.scr")) == expected);
  // Its text back as it went makes no file.
  const run_result untouched =
      run_tarvo(dir.path(), {"--edit", "none.scr"}, {}, "", env("true"));
  EXPECT_EQ(untouched.status, 0);
  EXPECT_EQ(untouched.err, "tarvo: none.scr: no changes\n");
  EXPECT_FALSE(dir.exists("none.scr"));
}

// The text of a missing file laid out anew holds what it held: no file is
// made, as where it comes back as it went.
TEST_F(Edit, AMissingFilesTextLaidOutAnewMakesNoFile) {
  const run_result r = run_tarvo(dir.path(), {"--edit", "new.scr"}, {}, "",
                                 env(editor("layout.sh", "echo >> \"$1\"")));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "tarvo: new.scr: no changes\n");
  EXPECT_FALSE(dir.exists("new.scr"));
}

TEST_F(Edit, ADamagedTargetIsEditedAsFarAsItReadsAndKept) {
  std::string bytes = score_file_bytes_of(a);
  bytes[40 * 32 + 5] = static_cast<char>(bytes[40 * 32 + 5] ^ 0x55);
  dir.write("t.scr", bytes);
  const score_book readable = book_of(bytes);
  const run_result r =
      edit(editor("ed.sh", "sed -i 's/\"a0\"/\"mended\"/' \"$1\""));
  EXPECT_EQ(r.status, 3) << r.err;  // written, the damage left out
  EXPECT_TRUE(r.err.starts_with(
      "tarvo: t.scr: damaged; the text holds what could be read, and the "
      "file will be kept as t.scr.bak... when the edit is saved\n"))
      << r.err;
  EXPECT_EQ(dir.read("t.scr.bak"), bytes);
  const score_book written = target();
  for (int g = 0; g < 7; ++g) {
    score_book::value_type expected = readable[g];
    if (name_of(expected[0]) == "a0")
      expected[0] = entry("mended", 900 + g, 100);
    EXPECT_TRUE(written[g] == expected) << "game " << g + 1;
  }
}

// Its own text back unchanged is what --import makes of it: a damaged
// target rewritten whole, its bytes kept first.
TEST_F(Edit, ADamagedTargetIsRewrittenByItsOwnText) {
  std::string bytes = score_file_bytes_of(a);
  bytes[40 * 32 + 5] = static_cast<char>(bytes[40 * 32 + 5] ^ 0x55);
  dir.write("t.scr", bytes);
  const run_result r = edit("true");
  EXPECT_EQ(r.status, 3) << r.err;
  EXPECT_EQ(dir.read("t.scr.bak"), bytes);
  EXPECT_TRUE(target() == book_of(bytes));
  EXPECT_EQ(run_tarvo(dir.path(), {"t.scr"}).status, 0) << "read whole now";
}

TEST_F(Edit, TheCopyOfADamagedTargetIsNamedWhereItIsBesideTheLinksEnd) {
  std::string bytes = score_file_bytes_of(a);
  bytes[40 * 32 + 5] = static_cast<char>(bytes[40 * 32 + 5] ^ 0x55);
  ASSERT_EQ(mkdir(dir.file("real").c_str(), 0755), 0);
  dir.write("real/t.scr", bytes);
  ASSERT_EQ(symlink("real/t.scr", dir.file("link.scr").c_str()), 0);
  const run_result r =
      edit(editor("ed.sh", "sed -i 's/\"a0\"/\"mended\"/' \"$1\""),
           {"--edit", "link.scr"});
  EXPECT_EQ(r.status, 3) << r.err;  // written, the damage left out
  EXPECT_EQ(r.err,
            "tarvo: link.scr: damaged; the text holds what could be read, and "
            "the file will be kept as real/t.scr.bak... when the edit is "
            "saved\n"
            "tarvo: link.scr: damaged, so the original file is kept as "
            "real/t.scr.bak\n");
  EXPECT_EQ(dir.read("real/t.scr.bak"), bytes);
}

TEST_F(Edit, OneGameAlone) {
  const run_result r = edit(
      editor("ed.sh", "cp \"$1\" text; sed -i 's/\"a0\"/\"three\"/' \"$1\""),
      {"-n3", "--edit", "t.scr"});
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string text = dir.read("text");
  EXPECT_NE(text.find("{\"game\": 3"), std::string::npos);
  EXPECT_EQ(text.find("{\"game\": 1"), std::string::npos);
  score_book expected = a;
  expected[2][0] = entry("three", 902, 100);
  EXPECT_TRUE(target() == expected);
}

TEST_F(Edit, VisualBeforeEditorAndAnEditorWithArguments) {
  const std::string rename = editor("rename.sh",
                                    "[ \"$1\" = -x ] && [ \"$2\" = 'a b' ] && "
                                    "sed -i 's/\"a0\"/\"visual\"/' \"$3\"");
  const run_result r =
      run_tarvo(dir.path(), {"--edit", "t.scr"}, {}, "",
                env(editor("fail.sh", "exit 1"), rename + " -x 'a b'"));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(name_of(target()[6][0]), "visual");
}

// Neither VISUAL nor EDITOR: Debian's editor where the PATH has it, else vi.
TEST_F(Edit, WithoutVisualOrEditorDebiansEditorElseVi) {
  const scratch_dir shims;
  for (const std::string name : {"editor", "vi"}) {
    shims.write(name, "#!/bin/sh\n/bin/sed -i 's/\"a0\"/\"by " + name +
                          "\"/' \"$1\"\n");
    ASSERT_EQ(chmod(shims.file(name).c_str(), 0755), 0);
  }
  environment without = env("");
  without.emplace_back("PATH", shims.path());
  for (const std::string chosen : {"editor", "vi"}) {
    dir.write("t.scr", score_file_bytes_of(a));
    const run_result r =
        run_tarvo(dir.path(), {"--edit", "t.scr"}, {}, "", without);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(name_of(target()[0][0]), "by " + chosen);
    ASSERT_EQ(unlink(shims.file(chosen).c_str()), 0);
  }
}

TEST_F(Edit, ASignalWhileTheEditorRunsKeepsTheEdit) {
  for (const char* signal : {"TERM", "HUP"}) {
    const started_run run = start_tarvo(
        dir.path(), {"--edit", "t.scr"},
        env(editor("slow.sh",
                   std::string("sed -i 's/a0/half/' \"$1\"; kill -") + signal +
                       " $PPID; sleep 1")));
    const run_result r = wait_tarvo(run);
    EXPECT_EQ(r.signal, std::string(signal) == "TERM" ? SIGTERM : SIGHUP);
    const std::string file = kept_file();
    EXPECT_EQ(r.err,
              "tarvo: t.scr: nothing written\n"
              "tarvo: your edit is kept in " +
                  file + "\n");
    EXPECT_TRUE(target() == a);
    unlink(file.c_str());
  }
}

TEST_F(Edit, AHangupThatEndsTheEditorTooKeepsTheEdit) {
  // A closed terminal hangs up tarvo and the editor at once. tarvo is
  // stopped until the editor is dead and the hangup waits for it as well.
  const started_run run = start_tarvo(
      dir.path(), {"--edit", "t.scr"},
      env(editor("hungup.sh",
                 "sed -i 's/a0/half/' \"$1\"; p=$PPID; kill -STOP $p\n"
                 "e=$$; (i=0; while [ $i -lt 500 ] && [ \"$(cut -d' ' -f3"
                 " /proc/$e/stat)\" != Z ]; do i=$((i + 1)); sleep 0.01; done;"
                 " kill -HUP $p; kill -CONT $p) &\n"
                 "kill -HUP $$")));
  const run_result r = wait_tarvo(run);
  EXPECT_EQ(r.signal, SIGHUP) << r.err;
  const std::string file = kept_file();
  EXPECT_EQ(r.err,
            "tarvo: t.scr: nothing written\n"
            "tarvo: your edit is kept in " +
                file + "\n");
  EXPECT_NE(read_file(file).find("half"), std::string::npos);
  EXPECT_TRUE(target() == a);
  unlink(file.c_str());
}

TEST_F(Edit, ACtrlCWhileTheSaveWaitsForTheLockKeepsTheEdit) {
  // The editor leaves another run holding the target's lock, which sends
  // the Ctrl-C once tarvo waits for it.
  const started_run run = start_tarvo(
      dir.path(), {"--edit", "t.scr"},
      env(editor(
          "locking.sh",
          "sed -i 's/a0/half/' \"$1\"; p=$PPID\n"
          "python3 -c 'import fcntl, subprocess, sys\n"
          "f = open(\"t.scr\", \"r+b\")\n"
          "fcntl.lockf(f, fcntl.LOCK_EX)\n"
          "subprocess.run(sys.argv[1:])' \\\n"
          "  sh -c \"touch held; sleep 0.5; kill -INT $p; sleep 0.5\" &\n"
          "while [ ! -e held ]; do sleep 0.01; done")));
  const run_result r = wait_tarvo(run);
  EXPECT_EQ(r.signal, SIGINT);
  const std::string file = kept_file();
  EXPECT_NE(r.err.find("tarvo: t.scr: nothing written\n"
                       "tarvo: your edit is kept in " +
                       file + "\n"),
            std::string::npos)
      << r.err;
  EXPECT_TRUE(target() == a);
  unlink(file.c_str());
}

// strace sends the signal as tarvo writes the first fault of the text: the
// run says where the edit is kept, then ends by it.
TEST_F(Edit, ASignalWhileAWrongTextIsCheckedKeepsTheEdit) {
  const char* const strace = "/usr/bin/strace";
  if (access(strace, X_OK) != 0) GTEST_SKIP() << "no strace";
  const std::string script =
      editor("wrong.sh", "sed -i 's/\"score\": 900/\"score\": 9x00/' \"$1\"");
  const std::string log = dir.file("trace.log");
  const run_result traced = run_tarvo(
      dir.path(), {"--edit", "t.scr"},
      {strace, "-qq", "-o", log, "-e", "trace=write"}, "", env(script));
  ASSERT_EQ(traced.status, 1) << traced.err;
  ASSERT_EQ(unlink(kept_file().c_str()), 0);
  int fault_write = 0;
  std::istringstream calls(read_file(log));
  for (std::string line; std::getline(calls, line);) {
    if (!line.starts_with("write(")) continue;  // a signal, the exit
    ++fault_write;
    if (line.starts_with("write(2, \"tarvo: ")) break;
  }
  for (const int signal : {SIGINT, SIGTERM, SIGUSR1}) {
    SCOPED_TRACE(signal);
    const run_result r =
        run_tarvo(dir.path(), {"--edit", "t.scr"},
                  {strace, "-qq", "-o", "/dev/null", "-e", "trace=write", "-e",
                   "inject=write:signal=" + std::to_string(signal) +
                       ":when=" + std::to_string(fault_write)},
                  "", env(script));
    EXPECT_EQ(r.signal, signal) << r.err;
    const std::string file = kept_file();
    EXPECT_NE(r.err.find("tarvo: " + file + ":6:44: "), std::string::npos)
        << r.err;
    EXPECT_TRUE(
        r.err.ends_with("tarvo: t.scr: nothing written\n"
                        "tarvo: your edit is kept in " +
                        file + "\n"))
        << r.err;
    EXPECT_TRUE(target() == a);
    unlink(file.c_str());
  }
}

// Memory that runs out anywhere between the editor's end and the question
// (reading the text back, the import, the rules of the edit) is a reason
// line: the run ends with the edit kept and named, never by an exception.
// A text of ten thousand empty entries under another rank passes the
// import, which reads them all, and fails the rules.
TEST_F(Edit, MemoryThatRunsOutKeepsTheEditAndSaysWhere) {
  if (sanitized) GTEST_SKIP() << "the sanitizers' memory is not the program's";
  std::string doc =
      "{\"files\": [{\"path\": \"new.scr\", \"status\": \"missing\", "
      "\"games\": [{\"game\": 1, \"ranking\": [";
  for (int k = 0; k < 10000; ++k)
    doc += std::string(k == 0 ? "" : ",") + "\n{\"rank\": 99, \"name\": \"" +
           std::string(texts::nobody.japanese) +
           "\", \"score\": 0, \"seconds\": 86399, \"date\": \"'00/00/00\"}";
  doc += "]}]}]}\n";
  ASSERT_LT(doc.size(), std::size_t{1} << 20);
  dir.write("edited.json", doc);
  const std::string write = editor("write", "cp edited.json \"$1\"");
  for (int kib = 4096; kib <= 12288; kib += 512) {
    SCOPED_TRACE(kib);
    const run_result r =
        run_tarvo(dir.path(), {"--edit", "-n1", "new.scr"},
                  {"prlimit", "--as=" + std::to_string(kib * 1024), "--"}, "",
                  env(write));
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.status, 1);
    const std::string file = kept_file();
    EXPECT_NE(r.err.find("tarvo: your edit is kept in " + file + "\n"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(read_file(file), doc);
    EXPECT_FALSE(dir.exists("new.scr"));
    if (!file.empty()) unlink(file.c_str());
  }
}

TEST_F(Edit, RefusedWithWhatItDoesNotGoWith) {
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{
           {"--edit", "-m", "t.scr"},
           {"--edit", "--json", "t.scr"},
           {"--edit", "t.scr", "b.scr"},
           {"--edit", "--import", "b.scr", "t.scr"},
           {"--edit"}}) {
    const run_result r = run_tarvo(dir.path(), args, {}, "", env("false"));
    EXPECT_EQ(r.status, 2) << args[1];
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
  }
  dir.write("notes.txt", "not a score file");
  // Nor is any editor started for what cannot be saved: an empty path (a
  // script's unset variable), one in a directory that is not there.
  const std::string ran = editor("ran.sh", "touch " + dir.file("ran"));
  for (const std::string path : {"notes.txt", "", "nodir/t.scr"}) {
    const run_result r =
        run_tarvo(dir.path(), {"--edit", path}, {}, "", env(ran));
    EXPECT_EQ(r.status, 1) << path;
    EXPECT_FALSE(dir.exists("ran")) << path;
    EXPECT_EQ(tmp.names(), std::vector<std::string>{}) << path;
  }
}

// The editor a person uses, in a terminal that tmux keeps.
class RealEditor : public Edit {
 protected:
  void TearDown() override {
    if (started_) tmux({"kill-server"});
  }
  int tmux(std::vector<std::string> args) {
    args.insert(args.begin(), {"tmux", "-S", socket()});
    std::string command;
    for (const std::string& a : args) command += "'" + a + "' ";
    return std::system((command + ">/dev/null 2>&1").c_str());
  }
  std::string screen() {
    const std::string shot = dir.file("screen");
    std::system(("tmux -S '" + socket() + "' capture-pane -p > '" + shot +
                 "' 2>/dev/null")
                    .c_str());
    return read_file(shot);
  }
  // Polls the pane until it shows `what`, for at most ten seconds.
  bool shows(const std::string& what) {
    for (int i = 0; i < 200; ++i) {
      if (screen().find(what) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  void start(const std::string& editor_setting) {
    const std::string command =
        "cd '" + dir.path() + "' && env " + editor_setting +
        " LC_ALL=C TMPDIR='" + tmp.path() + "' HOME='" + dir.path() + "' '" +
        TARVO_BINARY + "' --edit t.scr; echo status=$?; sleep 60";
    ASSERT_EQ(tmux({"new-session", "-d", "-x", "100", "-y", "40", command}), 0);
    started_ = true;
  }
  void keys(const std::string& text) {
    ASSERT_EQ(tmux({"send-keys", "-l", text}), 0);
    ASSERT_EQ(tmux({"send-keys", "Enter"}), 0);
  }
  // A server of its own for each session: one that was told to end may
  // still hold its socket for a while.
  std::string socket() const {
    return dir.file("tmux" + std::to_string(sessions_) + ".sock");
  }
  bool started_ = false;
  int sessions_ = 0;
};

TEST_F(RealEditor, ANameChangedInEdOrViIsListed) {
  if (std::system("command -v tmux >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "no tmux";
  // ed tells the size of the text it read, which is what --json prints.
  const std::string size =
      std::to_string(run_tarvo(dir.path(), {"--json", "t.scr"}).out.size());
  struct session {
    std::string program;  // the editor that runs
    std::string setting;  // how it is chosen
    std::string ready;    // what the screen shows once the editor is open
    std::vector<std::string> keys;
    std::string name;
  };
  const session sessions[] = {
      {"ed",
       "VISUAL= EDITOR=ed",
       size,
       {",s/\"a0\"/\"in ed\"/", "w", "q"},
       "in ed"},
      // Neither set, and no Debian editor on the PATH: vi.
      {"vi",
       "-u VISUAL -u EDITOR PATH='" + dir.file("vi-only") + "'",
       "tarvo-edit-",
       {":%s/\"a0\"/\"in vi\"/", ":wq"},
       "in vi"},
  };
  // A PATH with vi alone.
  ASSERT_EQ(mkdir(dir.file("vi-only").c_str(), 0755), 0);
  ASSERT_EQ(std::system(("ln -s \"$(command -v vi)\" '" +
                         dir.file("vi-only/vi") + "' 2>/dev/null || true")
                            .c_str()),
            0);
  for (const session& s : sessions) {
    if (std::system(("command -v " + s.program + " >/dev/null").c_str()) != 0)
      continue;  // not on this machine
    if (started_) tmux({"kill-server"});
    started_ = false;
    ++sessions_;
    dir.write("t.scr", score_file_bytes_of(a));
    start(s.setting);
    ASSERT_TRUE(started_);
    ASSERT_TRUE(shows(s.ready)) << s.setting << "\n" << screen();
    for (const std::string& k : s.keys) keys(k);
    ASSERT_TRUE(shows("status=")) << s.setting << "\n" << screen();
    EXPECT_NE(screen().find("status=0"), std::string::npos) << screen();
    const run_result listing = run_tarvo(dir.path(), {"-n1", "t.scr"});
    EXPECT_NE(listing.out.find(s.name), std::string::npos) << listing.out;
    EXPECT_EQ(tmp.names(), std::vector<std::string>{}) << s.setting;
  }
}

}  // namespace
