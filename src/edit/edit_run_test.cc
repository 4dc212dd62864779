/*
 * Drives run_edit from start to exit status against a fake session, with no real editor, terminal
 * or disk, and checks what was printed, what became of the target and whether the private file is
 * left. A test scripts the session first: editor steps and answers are queued, and each is used up
 * in order as the run asks for it. A step gets the private text by reference, so it can also play
 * another run or a signal by changing the session's target or flags at the moment the editor is
 * open. The fake import recognises just two marks in the text, WRONG for a fault and NAME= for a
 * change, so most texts here are not JSON at all. State in a session lives on between runs, so
 * tests that loop either reset the parts they check or make a fresh session.
 */
#include "edit/edit_run.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "fakes.h"
#include "run_tarvo.h"
#include "score/score_codec.h"
#include "text/sjis_texts.h"

namespace {

using platform::editor_end;

// One run of the editor: changes the text, and says how it ended.
using editor_step = std::function<editor_end(std::string& text)>;

// Plays the user, the private file and the importer for run_edit. Its public members are both
// script and record: the test fills editor, answers, terminal and signal_came before the run, and
// reads the others after it.
class fake_session final : public edit_session {
 public:
  fake_disk fs;  // the file system as the fake targets see it
  // One step is taken for each time the editor is opened. With none left, the editor exits with 0
  // and leaves the text as it was.
  std::deque<editor_step> editor;
  std::deque<std::pair<platform::answer_read, std::string>> answers;
  bool terminal = true;
  std::string asked;                // what the terminal showed
  std::optional<std::string> file;  // the private file, while it exists
  // The text as the run made it, before a step touches it. file changes under the editor, so the
  // checks on the generated document look here.
  std::string first_text;
  std::string imported;  // the text of the document the import got
  // Starts at -1 because 0 is a real value, the one passed when every game is edited; -1 left
  // after a run means the import was not reached.
  int game_imported = -1;
  // end_by only notes the signal and returns, so the run goes on to return 128 + the signal and
  // the test process survives to check it.
  int ended_by = 0;
  int signal_came = 0;  // a signal held while the text is checked
  // Sums the locks held at each opening of the editor, so a single lock held during one of several
  // edits still shows as a nonzero total.
  int held_while_editing = 0;

  int create(std::string_view text, std::string& path) override {
    path = "/tmp/tarvo-edit-AbCdEf.json";
    file = std::string(text);
    first_text = *file;
    return 0;
  }
  int read_back(const std::string&, std::string& text) override {
    // A step that resets file plays a user, or an editor, that deleted it; the run then meets
    // ENOENT as it would from a real file system.
    if (!file) return ENOENT;
    text = *file;
    return 0;
  }
  int remove(const std::string&) override {
    file.reset();
    return 0;
  }
  std::string editor_command() override { return "nano"; }
  editor_end edit(const std::string&) override {
    // Sampled before the step runs, since a step may change fs itself.
    held_while_editing += fs.held;
    if (editor.empty()) return {editor_end::kind::exited, 0};
    // Copied out before the pop, which destroys the queued function; the step has to outlive its
    // place in the queue while it runs.
    const editor_step step = editor.front();
    editor.pop_front();
    // Needs file to hold a text, so create must have come first. A step that resets file must not
    // use its text argument afterwards.
    return step(*file);
  }
  bool can_ask() override { return terminal; }
  platform::answer_read ask(std::string_view question, std::string& line,
                            int& signal) override {
    signal = 0;
    asked += question;
    if (answers.empty()) {
      // At the end of input no one has typed a newline, so the terminal shows one after the
      // question; a typed answer adds nothing to asked.
      asked += "\n";
      return platform::answer_read::end;
    }
    auto [read, text] = answers.front();
    answers.pop_front();
    line = text;
    if (read == platform::answer_read::interrupted) signal = SIGINT;
    return read;
  }
  // Hands a signal over once and clears it, so a second call in the same run gets 0 unless the
  // signal was set again.
  int pending_signal() override { return std::exchange(signal_came, 0); }
  void end_by(int signal) override { ended_by = signal; }
  // Stands in for the importer: "WRONG" in the text is a fault; otherwise
  // game 1's first name becomes what stands between "NAME=" and "}". The
  // faults the run adds (its rules) are told as the import tells them.
  import_result import(const document& doc, const score_book& target, int game,
                       const fault_adder& more) override {
    game_imported = game;
    imported = doc.text;
    const std::string_view text = doc.text;
    // The result begins as the target's own book. A text without NAME= therefore imports to
    // exactly what is there already, which is how the tests reach "no changes".
    import_result r{target, {}};
    if (text.find("WRONG") != std::string_view::npos) {
      r.problems = {
          {"2:5",
           untranslated("files[0].games[0].ranking[0].score: not a number"), 0},
          {"3:7", untranslated("a trailing comma"), 0}};
    } else if (more) {
      // The run's rules are asked only when the text has no WRONG. They add their faults to the
      // list, and problems_of gives them their places in the text, such as 6:18.
      fault_list faults;
      more(faults);
      r.problems = problems_of(text, std::move(faults));
    }
    const std::size_t at = text.find("NAME=");
    if (at != std::string_view::npos) {
      const std::string_view name = text.substr(at + 5);
      // Zeroed first, so that a shorter new name leaves nothing of the old one behind:
      // "{NAME=mine}" gives the four letters followed by zero bytes. The copy takes at most 16
      // bytes, also where no closing brace is found.
      r.book[0][0].name = {};
      name.substr(0, std::min<std::size_t>(name.find('}'), 16))
          .copy(r.book[0][0].name.data(), 16);
    }
    return r;
  }
};

// A step that replaces the whole text, as saving a file does, and then exits with the given
// status. A nonzero status is an editor that saved and still reported failure.
editor_step writes(std::string text, int status = 0) {
  return [text, status](std::string& file) {
    file = text;
    return editor_end{editor_end::kind::exited, status};
  };
}

// Empty rankings but for a score of 500 in the first entry of game 1. That entry keeps the name of
// an empty one, which is why it is the name the conflict message shows.
score_book sample() {
  score_book book;
  fill_with_empty(book);
  book[0][0].score = 500;
  return book;
}

std::string first_name(const score_book& book) {
  return book[0][0].name.data();
}

struct outcome {
  int status;
  std::string out;
  std::string err;
};

// Runs one edit of t.scr and collects everything it printed. The game 0 stands for all seven. Both
// streams are real temporary files, since console writes to a FILE.
outcome edit(fake_session& session, int game = 0) {
  run_settings settings;
  settings.edit = true;
  settings.game = game;
  settings.files = {"t.scr"};
  std::FILE* out_stream = std::tmpfile();
  std::FILE* err_stream = std::tmpfile();
  outcome o{};
  {
    // Both consoles write Shift_JIS, so the expected strings are built from the sjis form of the
    // texts and compared byte for byte.
    console out(out_stream, text_form::sjis);
    console err(err_stream, text_form::sjis);
    score_book working{};
    score_book accumulator{};
    run r{settings, run_kind::edit, working, accumulator, session.fs, out, err};
    o.status = run_edit(r, session);
  }
  for (auto [stream, text] :
       {std::pair{out_stream, &o.out}, std::pair{err_stream, &o.err}}) {
    // C requires a repositioning between writing to a stream and reading from it, and the reading
    // has to start at the first byte anyway.
    std::rewind(stream);
    char buf[4096];
    std::size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, stream)) > 0)
      text->append(buf, n);
    std::fclose(stream);
  }
  return o;
}

// Carries no newline, because a damaged target has its verdict told on the same line; the tests
// add the line end themselves.
const std::string updated = "t.scr" + std::string(texts::updating.sjis);
const std::string done = std::string(texts::done.sjis) + "\n";
const std::string cannot_write = std::string(texts::cannot_write.sjis) + "\n";
const std::string kept =
    "tarvo: your edit is kept in /tmp/tarvo-edit-AbCdEf.json\n";
// Follows kept where the user was left with a wrong text or a crashed editor. It is absent after a
// signal to the run, a conflict or a failed save, and the tests tell these endings apart by it.
const std::string how =
    "tarvo: once it is right, this replaces the games it lists: tarvo "
    "--import /tmp/tarvo-edit-AbCdEf.json t.scr\n";

class EditRun : public ::testing::Test {
 protected:
  // The target exists and is sound unless a test replaces it, resets it or uses a session of its
  // own.
  void SetUp() override { s.fs.target_file = score_file_bytes_of(sample()); }
  fake_session s;
};

TEST_F(EditRun, AChangedTextIsWrittenWithoutALockWhileTheEditorRuns) {
  s.editor = {writes("{NAME=renamed}")};
  const outcome o = edit(s);
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out, updated + "\n" + done);
  EXPECT_EQ(o.err, "");
  score_book written = book_of(*s.fs.target_file);
  EXPECT_EQ(first_name(written), "renamed");
  // The new name has been checked, so the old one is put back and the whole book compared: any
  // other difference from the target fails the test.
  written[0][0].name = sample()[0][0].name;
  EXPECT_TRUE(written == sample()) << "the rest is the target's";
  EXPECT_EQ(s.held_while_editing, 0);
  EXPECT_EQ(s.fs.held, 0);
  // One take to read the target before the editor and one to save after it. The lock is given up
  // in between, which is why the save has to look for changes made meanwhile.
  EXPECT_EQ(s.fs.takes, 2);
  EXPECT_FALSE(s.file) << "the private file is removed";
  // The text is the target's document, every game of it.
  EXPECT_EQ(s.first_text.rfind("{\"files\": [\n  {\"path\": \"t.scr\", "
                               "\"status\": \"ok\",",
                               0),
            0u);
  for (int g = 1; g <= 7; ++g)
    EXPECT_NE(s.first_text.find("{\"game\": " + std::to_string(g)),
              std::string::npos);
  EXPECT_EQ(s.game_imported, 0);
}

// The cases differ in whether the text was changed and how the editor ended. Exit 1 and Ctrl-C
// drop even a changed text, as the user giving up; a crash keeps a changed text. A signal 9 with
// the text untouched has nothing to keep.
TEST_F(EditRun, AnEditThatEndsWithoutATextToWrite) {
  struct end_case {
    const char* what;
    editor_step step;
    int status;
    std::string err;
    bool file_left;
    // Stays empty for an edit that ends before the save, since the target's line is printed only
    // once the save begins. Only the unchanged text gets that far here.
    std::string out = "";
  };
  const end_case cases[] = {
      // Nothing to write ends as an import that changes nothing ends.
      {"unchanged",
       [](std::string&) {
         return editor_end{editor_end::kind::exited, 0};
       },
       0, "tarvo: t.scr: no changes\n", false, updated + "\n" + done},
      {"exit 1", writes("{NAME=x}", 1), 1,
       "tarvo: t.scr: the editor failed (exit status 1); nothing written\n",
       false},
      {"killed",
       [](std::string&) {
         return editor_end{editor_end::kind::killed, 9};
       },
       1, "tarvo: t.scr: the editor failed (signal 9); nothing written\n",
       false},
      {"emptied", writes(" \n\t\n"), 0, "tarvo: t.scr: edit cancelled\n",
       false},
      // A crash after the file was saved keeps it; Ctrl-C was the user's.
      {"crashed",
       [](std::string& file) {
         file = "{NAME=x}";
         return editor_end{editor_end::kind::killed, SIGSEGV};
       },
       1,
       "tarvo: t.scr: the editor failed (signal " + std::to_string(SIGSEGV) +
           ")\n" + kept + how,
       true},
      {"Ctrl-C",
       [](std::string& file) {
         file = "{NAME=x}";
         return editor_end{editor_end::kind::killed, SIGINT};
       },
       1,
       "tarvo: t.scr: the editor failed (signal " + std::to_string(SIGINT) +
           "); nothing written\n",
       false},
      {"file gone",
       [this](std::string&) {
         // Takes away the string that the step's argument refers to, which is why the parameter is
         // unnamed and the step only returns.
         s.file.reset();
         return editor_end{editor_end::kind::exited, 0};
       },
       1,
       "tarvo: /tmp/tarvo-edit-AbCdEf.json: " + error_text(ENOENT) +
           "\n"
           "tarvo: t.scr: nothing written\n",
       false},
  };
  const std::string before = *s.fs.target_file;
  for (const end_case& c : cases) {
    s.editor = {c.step};
    // A case that keeps its edit leaves file set, and the next case must not be judged by it.
    s.file.reset();
    const outcome o = edit(s);
    EXPECT_EQ(o.status, c.status) << c.what;
    EXPECT_EQ(o.out, c.out) << c.what;
    EXPECT_EQ(o.err, c.err) << c.what;
    EXPECT_EQ(s.file.has_value(), c.file_left) << c.what;
    EXPECT_EQ(*s.fs.target_file, before) << c.what;
    EXPECT_EQ(s.fs.writes(), std::vector<std::string>{}) << c.what;
  }
}

TEST_F(EditRun, AWrongTextIsOfferedAgainAndAnEmptyAnswerIsYes) {
  // Three openings of the editor but two rounds of faults: after the first, "maybe" is neither yes
  // nor no and only repeats the question, and the empty line means yes; after the second, " y "
  // counts as yes despite its blanks. That makes three questions in all.
  s.editor = {writes("WRONG"), writes("WRONG again"), writes("{NAME=fixed}")};
  s.answers = {{platform::answer_read::line, "maybe"},
               {platform::answer_read::line, ""},
               {platform::answer_read::line, " y "}};
  const outcome o = edit(s);
  EXPECT_EQ(o.status, 0);
  const std::string problems =
      "tarvo: /tmp/tarvo-edit-AbCdEf.json:2:5: "
      "files[0].games[0].ranking[0].score: not a number\n"
      "tarvo: /tmp/tarvo-edit-AbCdEf.json:3:7: a trailing comma\n";
  const std::string ask = "Edit again? [Y/n] ";
  EXPECT_EQ(o.err, problems + problems);
  EXPECT_EQ(s.asked, ask + ask + ask) << "on the terminal";
  EXPECT_EQ(o.out, updated + "\n" + done);
  EXPECT_EQ(first_name(book_of(*s.fs.target_file)), "fixed");
  EXPECT_FALSE(s.file);
}

// Refusing, having no terminal and reaching the end of input all end with status 1 and the import
// command. Ctrl-C at the question instead ends the run by SIGINT, with status 128 + SIGINT and
// without that command.
TEST_F(EditRun, AWrongTextNotToBeEditedAgainIsKept) {
  struct keep_case {
    const char* what;
    bool terminal;
    std::deque<std::pair<platform::answer_read, std::string>> answers;
    std::string asked;  // on the terminal
    std::string told;   // after the faults
    int ended_by;
  };
  const keep_case cases[] = {
      {"no terminal", false, {}, "", kept + how, 0},
      {"n",
       true,
       {{platform::answer_read::line, "n"}},
       "Edit again? [Y/n] ",
       kept + how,
       0},
      {"end of input", true, {}, "Edit again? [Y/n] \n", kept + how, 0},
      {"Ctrl-C",
       true,
       {{platform::answer_read::interrupted, ""}},
       "Edit again? [Y/n] ",
       "tarvo: t.scr: nothing written\n" + kept,
       SIGINT},
  };
  const std::string before = *s.fs.target_file;
  for (const keep_case& c : cases) {
    s.editor = {writes("WRONG")};
    s.terminal = c.terminal;
    s.answers = c.answers;
    // The fake appends to asked and never clears it, so the questions of an earlier case would be
    // counted again.
    s.asked.clear();
    s.ended_by = 0;
    const outcome o = edit(s);
    EXPECT_EQ(o.status, c.ended_by == 0 ? 1 : 128 + c.ended_by) << c.what;
    EXPECT_EQ(s.ended_by, c.ended_by) << c.what;
    // The faults come first in err. Including the last of them in the expected ending proves that
    // nothing is printed between the faults and what is told after them.
    EXPECT_TRUE(o.err.ends_with("a trailing comma\n" + c.told))
        << c.what << "\n"
        << o.err;
    EXPECT_EQ(s.asked, c.asked) << c.what;
    ASSERT_TRUE(s.file) << c.what;
    EXPECT_EQ(*s.file, "WRONG") << c.what;
    EXPECT_EQ(*s.fs.target_file, before) << c.what;
    EXPECT_EQ(s.editor.size(), 0u) << c.what;
  }
}

// Another run wrote the target while the editor was open: the user's
// change goes into what it wrote, unless that changed what the user did.
TEST_F(EditRun, ATargetChangedMeanwhileTakesTheChangeWhereItStillFits) {
  // Puts the other run's bytes in place from inside the editor step, which falls after the first
  // take and before the second. An empty optional removes the target.
  const auto edit_while = [&](std::optional<std::string> meanwhile) {
    s.editor = {[&, meanwhile](std::string& file) {
      file = "{NAME=mine}";
      s.fs.target_file = meanwhile;
      return editor_end{editor_end::kind::exited, 0};
    }};
    // The conflict case expects no writes although the merge before it wrote through the same
    // fake, so each run starts with a clear record.
    s.fs.asked.clear();
    return edit(s);
  };
  // A result added to game 3: both are written.
  score_book other = sample();
  // Index 2 is game 3. The user touched only game 1, so the two changes do not meet, and this one
  // entry is the "1 of whose entries" in the message.
  other[2][0] = sample()[0][0];
  other[2][0].score = 1;
  outcome o = edit_while(score_file_bytes_of(other));
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.err,
            "tarvo: t.scr: changed since the edit began; your changes went "
            "into the newer file, 1 of whose entries came from the other "
            "run\n");
  EXPECT_EQ(o.out, updated + "\n" + done);
  score_book expected = other;
  expected[0][0].name = {'m', 'i', 'n', 'e'};
  EXPECT_TRUE(book_of(*s.fs.target_file) == expected);
  EXPECT_FALSE(s.file);

  // The entry the user renamed was changed there too (its name kept):
  // nothing written, and the entry named.
  score_book theirs = sample();
  // The edit began with a score of 500, and the user's renamed entry still has it. With 499 from
  // the other run, the entry the user changed no longer exists there. The message names it as it
  // was at the start, with its old name and 500, not as either side left it.
  theirs[0][0].score = 499;
  const std::string meanwhile = score_file_bytes_of(theirs);
  // The merge above changed the target, so the sample is put back as the common starting point of
  // both changes.
  s.fs.target_file = score_file_bytes_of(sample());
  o = edit_while(meanwhile);
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(s.fs.target_file, meanwhile);
  EXPECT_EQ(o.err,
            "tarvo: t.scr: changed since the edit began, and the other run "
            "changed or removed entries you changed or removed; nothing "
            "written\n"
            "tarvo: t.scr: game 1: {\"name\": \" (\x92N\x82\xc5\x82\xe0"
            "\x82\xc8\x82\xa2) \", \"score\": 500, \"seconds\": 86399, "
            "\"date\": \"'00/00/00\"}: changed or removed by the other "
            "run\n" +
                kept);
  ASSERT_TRUE(s.file);
  EXPECT_EQ(*s.file, "{NAME=mine}");
  EXPECT_EQ(s.fs.held, 0);
  EXPECT_EQ(s.fs.writes(), std::vector<std::string>{});

  // The file removed: no file to put the change into, as a merge finds a
  // file gone from under it; it is never made again of the change alone.
  s.fs.target_file = score_file_bytes_of(sample());
  o = edit_while(std::nullopt);
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err,
            "tarvo: t.scr: the file changed after it was read, so nothing was "
            "written\n" +
                kept);
  EXPECT_EQ(o.out, updated + "\n" + cannot_write);
  // A target missing from the start is created by an edit; one that goes missing during the edit
  // is not, and the user's text is kept instead.
  EXPECT_FALSE(s.fs.target_file);
  EXPECT_TRUE(s.file);
}

// The check at the save reads what a take reads, however large the file:
// a file no longer than that is compared whole; a longer one's rest, by
// its change time.
TEST_F(EditRun, TheChangeCheckReadsOnlyTheRecordsWhateverTheSize) {
  constexpr std::int64_t tebibyte = std::int64_t{1} << 40;
  const std::string changed_note =
      "tarvo: t.scr: changed since the edit began; your changes went into "
      "the newer file, 0 of whose entries came from the other run\n";
  const struct {
    const char* what;
    // The size the fake file system reports, while target_file holds just the records. This tests
    // a huge file without making one.
    std::optional<std::int64_t> size;
    bool stamp_moves;  // a write, or a touch, while the editor runs
    std::string err;
  } cases[] = {
      {"records alone", {}, false, ""},
      {"records alone, touched", {}, true, ""},
      {"1 TiB", tebibyte, false, ""},
      {"1 TiB, written past the records", tebibyte, true, changed_note},
  };
  for (const auto& c : cases) {
    // takes and bytes_read are checked as totals, so each case needs a session whose counts start
    // at zero.
    fake_session fresh;
    fresh.fs.target_file = score_file_bytes_of(sample());
    fresh.fs.size_shown = c.size;
    fresh.editor = {[&](std::string& file) {
      file = "{NAME=mine}";
      if (c.stamp_moves) ++fresh.fs.stamp;
      return editor_end{editor_end::kind::exited, 0};
    }};
    const outcome o = edit(fresh);
    EXPECT_EQ(o.status, 0) << c.what;
    EXPECT_EQ(o.err, c.err) << c.what;
    EXPECT_EQ(first_name(book_of(*fresh.fs.target_file)), "mine") << c.what;
    EXPECT_EQ(fresh.fs.takes, 2) << c.what;
    // Each of the two takes reads the records and nothing more; the claimed size of 1 TiB does not
    // add a byte.
    EXPECT_EQ(fresh.fs.bytes_read, 2 * score_file_size) << c.what;
  }
}

// The edited text is read once: the rules hold the document the import got
// to the one the edit began with, and find what the import does not read.
TEST_F(EditRun, TheRulesHoldTheImportedDocumentToTheFirst) {
  std::string edited;
  // Edits the generated document by replacing each occurrence of from, so the text stays the run's
  // own JSON and the rules have a real document to compare. No WRONG or NAME= is put in, so a
  // fault can come only from the rules.
  const auto edit_to = [&](const std::string& from, const std::string& to) {
    s.editor = {[&, from, to](std::string& file) {
      // The search goes on behind the inserted text. With "\n" replaced by "\r\n\t" it would
      // otherwise find the newline it had just inserted and never end.
      for (std::size_t at = file.find(from); at != std::string::npos;
           at = file.find(from, at + to.size()))
        file.replace(at, from.size(), to);
      edited = file;
      return editor_end{editor_end::kind::exited, 0};
    }};
    // With no one to ask, a faulty text ends the run at once with the edit kept, so a single step
    // is enough.
    s.terminal = false;
    s.file.reset();
    const outcome o = edit(s);
    // The import must get the very bytes the editor left, carriage returns and tabs included,
    // since faults are placed by line and column in that text.
    EXPECT_EQ(s.imported, edited);
    return o;
  };
  outcome o = edit_to("{\"rank\": 1,", "{\"rank\": 2,");
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err,
            "tarvo: /tmp/tarvo-edit-AbCdEf.json:6:18: "
            "files[0].games[0].ranking[0].rank (game 1, rank 1): follows "
            "score and seconds; change those, or leave rank alone\n" +
                kept + how);
  // A layout of its own changes nothing the rules look at, nor the file.
  o = edit_to("\n", "\r\n\t");
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.err, "tarvo: t.scr: no changes\n");
}

TEST_F(EditRun, AMissingTargetIsEditedEmptyAndCreated) {
  s.fs.target_file.reset();
  s.editor = {writes("{NAME=first}")};
  const outcome o = edit(s);
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out, "t.scr" + std::string(texts::creating.sjis) + "\n" + done);
  score_book empty;
  fill_with_empty(empty);
  EXPECT_NE(s.first_text.find("\"status\": \"missing\""), std::string::npos);
  EXPECT_NE(s.first_text.find("{\"game\": 7"), std::string::npos);
  ASSERT_TRUE(s.fs.target_file);
  score_book written = book_of(*s.fs.target_file);
  EXPECT_EQ(first_name(written), "first");
  // As with an existing target, the one changed name is set back and everything else must equal an
  // empty book.
  written[0][0].name = empty[0][0].name;
  EXPECT_TRUE(written == empty);
}

TEST_F(EditRun, ADamagedTargetIsEditedAsReadAndKeptBeforeItIsWritten) {
  std::string bytes = score_file_bytes_of(sample());
  // Records are 32 bytes, ten to a game, so record 40 is the first of game 5 and this is byte 1285
  // of 2240. The flipped bits damage that record while the length stays right.
  bytes[40 * 32 + 5] ^= 0x55;  // a record of game 5
  s.fs.target_file = bytes;
  s.editor = {writes("{NAME=mended}")};
  const outcome o = edit(s);
  EXPECT_EQ(o.status, 3);  // written, the damage left out
  EXPECT_EQ(o.err,
            "tarvo: t.scr: damaged; the text holds what could be read, and "
            "the file will be kept as t.scr.bak... when the edit is saved\n"
            "tarvo: t.scr: damaged, so the original file is kept as "
            "t.scr.bak\n");
  EXPECT_EQ(o.out,
            updated + std::string(texts::bad_content.sjis) + "\n" + done);
  // The order matters: the original is copied aside before it is replaced, so the damaged bytes
  // are never lost to the write.
  EXPECT_EQ(s.fs.writes(),
            (std::vector<std::string>{"keep_copy", "replace 2240"}));
  EXPECT_NE(s.first_text.find("\"status\": \"damaged\""), std::string::npos);
  EXPECT_NE(s.first_text.find("{\"game\": 7"), std::string::npos);
}

// The fake import renames game 1 whichever game it is given, so the written book says nothing
// here. What counts is that 3 is passed on and that the text lists game 3 without game 1.
TEST_F(EditRun, OneGameAlone) {
  s.editor = {writes("{NAME=three}")};
  EXPECT_EQ(edit(s, 3).status, 0);
  EXPECT_EQ(s.game_imported, 3);
  EXPECT_NE(s.first_text.find("{\"game\": 3"), std::string::npos);
  EXPECT_EQ(s.first_text.find("{\"game\": 1"), std::string::npos);
}

TEST_F(EditRun, ATargetThatCannotBeEditedIsRefusedBeforeTheEditor) {
  struct refuse_case {
    platform::target_state state;
    std::optional<std::string> bytes;
    std::string out;
    std::string err;
    // Last and with a default, so cases refused at the read can leave it out. Set, it makes a
    // target that reads well, or is missing, be refused before the user spends any work on it.
    int write_error = 0;  // what the save would meet
  };
  const std::string aborted = "t.scr" + std::string(texts::aborted.sjis);
  const refuse_case cases[] = {
      {platform::target_state::read, std::string(100, 'x'),
       aborted + std::string(texts::not_score_file_merge.sjis) + "\n", ""},
      {platform::target_state::cannot_open,
       {},
       aborted + std::string(texts::cannot_read.sjis) + "\n",
       "tarvo: t.scr: " + error_text(EACCES) + "\n"},
      {platform::target_state::not_regular,
       {},
       aborted + std::string(texts::cannot_read.sjis) + "\n",
       "tarvo: t.scr: " + error_text(EACCES) + "\n"},
      {platform::target_state::lock_timeout,
       {},
       aborted + "\n",
       "tarvo: t.scr: waited, but the other write did not end, so nothing "
       "was written\n"},
      // Read, or missing, but not to be written.
      {platform::target_state::read, score_file_bytes_of(sample()),
       aborted + "\n",
       "tarvo: t.scr: " + std::string(std::strerror(EROFS)) + "\n", EROFS},
      {platform::target_state::read,
       {},
       aborted + "\n",
       "tarvo: t.scr: " + std::string(std::strerror(EACCES)) + "\n",
       EACCES},
  };
  for (const refuse_case& c : cases) {
    fake_session fresh;
    fresh.fs.target_file = c.bytes;
    fresh.fs.refuse_with = c.state;
    fresh.fs.write_error = c.write_error;
    const outcome o = edit(fresh);
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, c.out);
    EXPECT_EQ(o.err, c.err);
    // Without a private file there is nothing to clean up and no kept path to tell, which is why
    // err ends with the reason alone.
    EXPECT_FALSE(fresh.file) << "no private file was made";
  }
}

// Here the signal came to the run, not to the editor: interrupted ends the run by that signal and
// keeps even a half-made text, whereas an editor killed by SIGINT gives status 1 and drops it.
TEST_F(EditRun, ASignalWhileTheEditorRunsKeepsTheEdit) {
  s.editor = {[](std::string& file) {
    file = "{NAME=half}";
    return editor_end{editor_end::kind::interrupted, SIGHUP};
  }};
  const std::string before = *s.fs.target_file;
  const outcome o = edit(s);
  EXPECT_EQ(s.ended_by, SIGHUP);
  EXPECT_EQ(o.status, 128 + SIGHUP);
  EXPECT_EQ(o.err, "tarvo: t.scr: nothing written\n" + kept);
  EXPECT_EQ(*s.file, "{NAME=half}");
  EXPECT_EQ(*s.fs.target_file, before);
}

TEST_F(EditRun, ASignalWhileTheTextIsCheckedKeepsTheEdit) {
  const std::string before = *s.fs.target_file;
  // A right text is tried as well as a wrong one: the pending signal must win over both the
  // question and the save.
  for (const std::string text : {"WRONG", "{NAME=right}"}) {
    s.editor = {[&](std::string& file) {
      file = text;
      s.signal_came = SIGUSR1;
      return editor_end{editor_end::kind::exited, 0};
    }};
    s.ended_by = 0;
    // Counted anew for each text: the one take expected is the read before the editor, and a
    // second would mean the save had begun.
    s.fs.takes = 0;
    const outcome o = edit(s);
    EXPECT_EQ(o.status, 128 + SIGUSR1) << text;
    EXPECT_EQ(s.ended_by, SIGUSR1) << text;
    EXPECT_TRUE(o.err.ends_with("tarvo: t.scr: nothing written\n" + kept))
        << o.err;
    EXPECT_EQ(o.err.find("Edit again?"), std::string::npos) << o.err;
    ASSERT_TRUE(s.file) << text;
    EXPECT_EQ(*s.file, text);
    EXPECT_EQ(*s.fs.target_file, before);
    EXPECT_EQ(s.fs.takes, 1) << "not taken for a save";
  }
}

TEST_F(EditRun, AFailedSaveKeepsTheEdit) {
  // The failure comes at the replacing itself, after the text was accepted and the target taken
  // again. The lock must be given up on this path too, and the private file must stay, as it is
  // the only copy of the edit.
  s.fs.replace_with = platform::replace_result::failed;
  s.editor = {writes("{NAME=lost?}")};
  const outcome o = edit(s);
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.out, updated + "\n" + cannot_write);
  EXPECT_EQ(o.err, "tarvo: t.scr: " + error_text(EACCES) + "\n" + kept);
  EXPECT_EQ(*s.file, "{NAME=lost?}");
  EXPECT_EQ(s.fs.held, 0);
}

}  // namespace
