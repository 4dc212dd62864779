#include "edit/edit_run.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "edit/edit_merge.h"
#include "edit/edit_question.h"
#include "edit/edit_rules.h"
#include "json/document.h"
#include "json/document_notes.h"
#include "json/json_listing.h"
#include "json/json_string.h"
#include "merge/change_lines.h"
#include "output/exit_status.h"
#include "output/notes.h"
#include "output/offered_command.h"
#include "output/run_end.h"
#include "platform/signals.h"
#include "score/score_codec.h"
#include "target/target.h"
#include "text/sjis_texts.h"
#include "text/system_error.h"

namespace {

// What the editor gets: the target's document, its games shown also where
// the file is damaged or missing.
std::string edit_text(const std::string& path, const target& t, int game) {
  const std::string_view status = t.kind() == target_kind::created
                                      ? "missing"
                                      : status_name(t.as_read().status);
  text_buffer text;
  text.append(json_document_start);
  append_json_file_shown(text, true, path, status, t.book(), game);
  text.append(json_document_end);
  return std::string(text.view());
}

// How the cycle of editing and checking ended.
enum class cycle_end {
  valid,        // a text that imports: `book`
  untouched,    // the text of a missing file came back with no entry
  cancelled,    // the text came back empty
  failed,       // the editor failed: given up in it
  unread,       // the file could not be read back: nothing to keep
  wrong,        // a text that does not import
  kept,         // wrong, and not to be edited again, or left by an editor
                // that crashed
  interrupted,  // a signal to end the run came (`signal`)
};

struct cycle_result {
  cycle_end end = cycle_end::failed;
  int signal = 0;
  score_book book{};
};

class edit_run {
 public:
  edit_run(run& r, edit_session& session)
      : run_(r), session_(session), first_(r) {}

  int go();

 private:
  bool take_first();
  void say(const message& what);
  void say_about(const message& what);
  void say_kept();
  void say_how_to_apply();
  void remove_file();
  cycle_result edit_cycle();
  cycle_result after_editor(const platform::editor_end& end);
  cycle_result check(const std::string& edited);
  bool edit_again(int& signal);
  int save(const score_book& book);
  std::optional<score_book> onto_newer(const score_book& book, target& now);
  int save_failed();
  void say_conflicts(const std::vector<edit_conflict>& conflicts);
  int finish(int status);

  run& run_;
  edit_session& session_;
  target first_;  // as the edit began
  std::string text_;
  document began_;  // of text_
  std::string file_;
  bool written_ = false;  // the target, by save()
};

// The edit's notes (output/notes.h), after what standard output holds, as
// every run's notes come.
void edit_run::say(const message& what) {
  run_.out.write_through();
  put_note(run_.err, what).write_out();
}

void edit_run::say_about(const message& what) {
  note_about(run_.out, run_.err, run_.target_path(), what);
}

void edit_run::say_kept() {
  say(tr("your edit is kept in {file}").with_path("file", file_));
}

// The command that applies the kept edit once it is right, after the line
// that says where it is kept.
void edit_run::say_how_to_apply() {
  const std::string& target = run_.target_path();
  const std::optional<std::string> command =
      offered_command("--import", {file_, target}, run_.err.form());
  put_note(run_.err, command ? tr("once it is right, this replaces the games "
                                  "it lists: {command}")
                                   .with_path("command", *command)
                             : tr("once it is right, --import of {file} into "
                                  "{target} replaces the games it lists")
                                   .with_path("file", file_)
                                   .with_path("target", target))
      .write_out();
}

// The private file goes once the edit is in place or given up.
void edit_run::remove_file() {
  if (const int error = session_.remove(file_); error != 0)
    note_failure(run_.out, run_.err, file_, error);
}

int edit_run::finish(int status) {
  return end_run(run_.out, run_.err, status, &run_.target_path(), written_);
}

// The target as --import takes it, and whether the save could write it;
// no lock is held after this.
bool edit_run::take_first() {
  if (first_.take(true) == target_kind::refused) {
    first_.say();
    return false;
  }
  const bool may_write = first_.may_write();
  first_.release();
  if (!may_write) return false;
  if (first_.kind() == target_kind::damaged)
    // TRANSLATORS: {copy} is the file's name and ".bak...".
    say_about(tr("damaged; the text holds what could be read, and the file "
                 "will be kept as {copy} when the edit is saved")
                  .with_path("copy", first_.copy_name() + "..."));
  return true;
}

// Asks whether to edit the wrong text again (edit/edit_question.h); an
// answer that is neither yes nor no is asked again.
bool edit_run::edit_again(int& signal) {
  console& err = run_.err;
  // The words in the user's language, in the form of the terminal ("はい").
  const bool english = err.lang() == language::english;
  const std::string yes = english ? "" : err.shown(yes_word());
  const std::string no = english ? "" : err.shown(no_word());
  for (;;) {
    run_.out.finish();
    err.finish();
    std::string line;
    const platform::answer_read read =
        session_.ask(err.shown(edit_again_question()), line, signal);
    if (read != platform::answer_read::line) return false;
    const edit_answer answer = read_edit_answer(line, yes, no);
    if (answer != edit_answer::neither) return answer == edit_answer::yes;
  }
}

// The edited text is read once, for the import and for the rules, whose
// faults are told with the import's, by place, in one round.
cycle_result edit_run::check(const std::string& edited) {
  cycle_result result;
  result.end = cycle_end::valid;
  const document doc = read_document(edited, document_source::edited);
  const import_result imported = session_.import(
      doc, first_.book(), run_.settings.game, [this, &doc](fault_list& faults) {
        add_derived_key_faults(began_, doc, faults);
      });
  result.book = imported.book;
  const std::vector<import_problem>& problems = imported.problems;
  if (problems.empty()) return result;
  note_document_problems(run_.out, run_.err, file_, problems);
  result.end = cycle_end::wrong;
  return result;
}

// Only blanks: the user emptied the file to cancel.
bool emptied(std::string_view text) {
  return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// An editor ended by a signal the user did not send from the terminal (a
// crash, the out-of-memory killer) may have saved the file first.
bool crashed(const platform::editor_end& end) {
  return end.how == platform::editor_end::kind::killed && end.value != SIGINT &&
         end.value != SIGQUIT;
}

cycle_result edit_run::after_editor(const platform::editor_end& end) {
  using kind = platform::editor_end::kind;
  if (end.how == kind::interrupted)
    return {cycle_end::interrupted, end.value, {}};
  // The shell's own statuses: the command was not found (127), or found
  // and not run (126). Its own line said which; this one says what to do.
  if (end.how == kind::exited && (end.value == 127 || end.value == 126)) {
    // TRANSLATORS: {editor} is the command, as $VISUAL or $EDITOR gives it.
    say_about(tr("the editor \"{editor}\" could not be started (exit status "
                 "{status}); nothing written; choose another with VISUAL or "
                 "EDITOR (VISUAL comes first), such as EDITOR=vi")
                  .with_path("editor", session_.editor_command())
                  .with("status", end.value));
    return {cycle_end::failed, 0, {}};
  }
  if (end.how != kind::exited || end.value != 0) {
    message why = end.how == kind::exited
                      ? tr("exit status {status}").with("status", end.value)
                  : end.how == kind::killed
                      ? tr("signal {signal}").with("signal", end.value)
                      : system_reason(end.value);
    std::string edited;
    if (crashed(end) && session_.read_back(file_, edited) == 0 &&
        edited != text_ && !emptied(edited)) {
      // TRANSLATORS: {why} is "exit status N", "signal N" or why the
      // editor could not be run; the edit it saved is kept.
      say_about(tr("the editor failed ({why})").with("why", std::move(why)));
      return {cycle_end::kept, 0, {}};
    }
    // TRANSLATORS: {why} is "exit status N", "signal N" or why the editor
    // could not be run.
    say_about(tr("the editor failed ({why}); nothing written")
                  .with("why", std::move(why)));
    return {cycle_end::failed, 0, {}};
  }
  std::string edited;
  const int error = session_.read_back(file_, edited);
  if (error != 0) {
    note_failure(run_.out, run_.err, file_, error);
    say_about(target_not_written_text());
    // Memory that ran out leaves the file the editor saved as it was.
    return {error == ENOMEM ? cycle_end::kept : cycle_end::unread, 0, {}};
  }
  if (emptied(edited)) return {cycle_end::cancelled, 0, {}};
  cycle_result result = check(edited);
  // A file that is not there is made only of what the user typed.
  if (result.end == cycle_end::valid && first_.kind() == target_kind::created &&
      holds_same_entries(first_.book(), result.book))
    result.end = cycle_end::untouched;
  return result;
}

// Signals are held from before the editor runs until the run ends: one that
// comes while the text is read back, checked and its faults told ends the
// run once it has said where the edit is kept.
cycle_result edit_run::edit_cycle() {
  for (;;) {
    run_.out.finish();
    run_.err.finish();
    cycle_result result = after_editor(session_.edit(file_));
    if (result.end == cycle_end::valid || result.end == cycle_end::wrong) {
      run_.out.finish();
      run_.err.finish();
      if (const int signal = session_.pending_signal(); signal != 0)
        return {cycle_end::interrupted, signal, {}};
    }
    if (result.end != cycle_end::wrong) return result;
    result.end = cycle_end::kept;
    if (!session_.can_ask()) return result;
    if (!edit_again(result.signal)) {
      if (result.signal != 0) result.end = cycle_end::interrupted;
      return result;
    }
  }
}

// An entry as JSON shows it, so that it can be found in the kept text.
std::string entry_text(const score_entry& e) {
  std::array<char, sizeof e.name * json_per_stored_byte> field{};
  std::string text = "{\"name\": \"";
  text.append(field.data(), put_json_cp932(field.data(), field_text(e.name)));
  text += "\", \"score\": " + std::to_string(e.score) +
          ", \"seconds\": " + std::to_string(e.time) + ", \"date\": \"";
  text.append(field.data(), put_json_cp932(field.data(), field_text(e.date)));
  return text + "\"}";
}

void edit_run::say_conflicts(const std::vector<edit_conflict>& conflicts) {
  say_about(
      tr("changed since the edit began, and the other run changed or "
         "removed entries you changed or removed; nothing written"));
  for (const edit_conflict& c : conflicts)
    // TRANSLATORS: {entry} is the entry as JSON shows it.
    put_note(run_.err, run_.target_path(),
             (c.why == edit_conflict::kind::does_not_fit
                  ? tr("game {game}: {entry}: does not fit: the game holds "
                       "ten")
                  : tr("game {game}: {entry}: changed or removed by the "
                       "other run"))
                 .with("game", c.game)
                 .with("entry", entry_text(c.entry)));
  run_.err.write_out();
}

int edit_run::save_failed() {
  say_kept();
  return finish(status_failed);
}

// The user's changes to the file as it is now, where another run wrote it
// meanwhile; none where they cannot go in, which has then been told.
std::optional<score_book> edit_run::onto_newer(const score_book& book,
                                               target& now) {
  const load_status status = now.as_read().status;
  if (status == load_status::damaged || status == load_status::old_version) {
    say_about(
        tr("changed since the edit began, and what it holds now is "
           "damaged or of an older layout, so your changes were not "
           "put into it; nothing written"));
    return std::nullopt;
  }
  const edit_merge merged =
      merge_edit(first_.book(), book, now.book(), run_.settings.game);
  if (!merged.conflicts.empty()) {
    say_conflicts(merged.conflicts);
    return std::nullopt;
  }
  // Where the newer file holds the edit already, the save says so.
  if (holds_same_entries(now.book(), merged.book)) return merged.book;
  // TRANSLATORS: {count} entries of the newer file came from the other
  // run.
  say_about(tr("changed since the edit began; your changes went into the "
               "newer file, {count} of whose entries came from the other "
               "run")
                .with("count", static_cast<long long>(merged.from_other)));
  return merged.book;
}

// Under the lock again, at the name as the first take reached it: the edit
// is written into the target as it is now, as it is where nothing changed
// it meanwhile. A signal that ends the run, also one that ends the wait for
// the lock, does so after the edit is told to be kept, or is in place and
// its file removed.
int edit_run::save(const score_book& book) {
  target now(run_, &first_);
  const platform::signal_scope held(platform::signals_during::save);
  now.take(true);
  if (platform::held_signal_pending()) {
    now.release();
    say_about(target_not_written_text());
    return save_failed();
  }
  if (now.kind() == target_kind::refused) {
    now.say();
    return save_failed();
  }
  now.say();
  std::optional<score_book> result = book;
  if (!now.same_file_as(first_)) result = onto_newer(book, now);
  if (!result) {
    // Nothing written, as the line ends it for any save that is not.
    now.release();
    run_.out.put(texts::cannot_write).put("\n");
    return save_failed();
  }
  // A file another run created meanwhile where there was none gets the
  // edit too, where it can take it.
  const int game = run_.settings.game;
  const rebase_book rebase =
      [this, &book,
       game](const score_book& there) -> std::optional<score_book> {
    const edit_merge merged = merge_edit(first_.book(), book, there, game);
    if (!merged.conflicts.empty()) return std::nullopt;
    return merged.book;
  };
  if (!now.save(*result, rebase)) return save_failed();
  written_ = now.written();
  if (run_.settings.changes) {
    end_quiet_lines(run_.out, now.status());
    print_changes(run_.out, ranking_changes(now.book(), now.saved()), {});
  }
  remove_file();
  // What could not be read of a damaged file is not in the text.
  return finish(now.status());
}

int edit_run::go() {
  if (!take_first()) return finish(status_failed);
  text_ = edit_text(run_.target_path(), first_, run_.settings.game);
  began_ = read_document(text_);
  const int error = session_.create(text_, file_);
  if (error != 0) {
    say(tr("cannot make a file for the edit: {reason}")
            .with("reason", system_reason(error)));
    return finish(status_failed);
  }
  // The save holds them again, by its own rules, within this scope.
  const platform::signal_scope held(platform::signals_during::save);
  const cycle_result result = edit_cycle();
  switch (result.end) {
    case cycle_end::valid:
      return save(result.book);
    case cycle_end::untouched:
      remove_file();
      say_about(tr("no changes"));
      if (run_.settings.changes) print_changes(run_.out, {}, {});
      return finish(status_done);
    case cycle_end::cancelled:
      remove_file();
      // Under -q, as "no changes": it tells of nothing wrong.
      if (!run_.settings.quiet) say_about(tr("edit cancelled"));
      return finish(status_done);
    case cycle_end::failed:
      remove_file();
      return finish(status_failed);
    case cycle_end::unread:
      return finish(status_failed);
    case cycle_end::wrong:
    case cycle_end::kept:
      say_kept();
      say_how_to_apply();
      return finish(status_failed);
    case cycle_end::interrupted:
      say_about(target_not_written_text());
      say_kept();
      finish(status_failed);
      session_.end_by(result.signal);
      return 128 + result.signal;
  }
  return finish(status_failed);
}

}  // namespace

int run_edit(run& r, edit_session& session) {
  return edit_run(r, session).go();
}
