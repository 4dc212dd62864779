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
#include "output/run_end.h"
#include "platform/signals.h"
#include "score/score_codec.h"
#include "target/target_save.h"
#include "text/shell_word.h"
#include "text/sjis_texts.h"
#include "text/system_error.h"

namespace {

// One take of the target: what was there, and the book it gives.
struct target_take {
  platform::target_state state = platform::target_state::cannot_open;
  int error = 0;
  std::array<std::uint8_t, score_file_size> bytes{};
  std::size_t length = 0;
  load_status status = load_status::ok;  // of a target read
  score_book book{};

  bool missing() const { return state == platform::target_state::missing; }
  bool editable() const {
    return missing() || (state == platform::target_state::read &&
                         status != load_status::not_score_file);
  }
  // The same file content as `other` took, whole, or both missing.
  bool same_as(const target_take& other) const {
    if (state != other.state) return false;
    if (missing()) return true;
    return digest == other.digest;
  }
  platform::sha256_digest digest{};  // of the whole file read
};

target_take take(platform::score_target& target) {
  target_take t;
  t.state = target.take(t.bytes, t.length);
  if (t.state == platform::target_state::read) {
    // A file of any size: what follows the records counts too.
    if (const int error = target.digest(t.digest); error != 0) {
      t.state = platform::target_state::cannot_open;
      t.error = error;
      fill_with_empty(t.book);
      return t;
    }
    t.status = decode_score_book(std::span(t.bytes.data(), t.length), t.book);
  } else {
    fill_with_empty(t.book);
  }
  if (t.state != platform::target_state::read &&
      t.state != platform::target_state::missing)
    t.error = target.error();
  return t;
}

std::string_view status_word(const target_take& t) {
  if (t.missing()) return "missing";
  switch (t.status) {
    case load_status::old_version:
      return "old_version";
    case load_status::damaged:
      return "damaged";
    default:
      return "ok";
  }
}

// What the editor gets: the target's document, its games shown also where
// the file is damaged or missing.
std::string edit_text(const std::string& path, const target_take& t, int game) {
  text_buffer text;
  text.append(json_document_start);
  append_json_file_shown(text, true, path, status_word(t), t.book, game);
  text.append(json_document_end);
  return std::string(text.view());
}

// How the cycle of editing and checking ended.
enum class cycle_end {
  valid,        // a changed text that imports: `book`
  unchanged,    // the text came back as it went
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
  edit_run(const run_settings& settings, edit_session& session, console& out,
           console& err)
      : settings_(settings),
        session_(session),
        out_(out),
        err_(err),
        target_path_(settings.files.front()),
        options_(target_options_for(target_path_, settings.wait_seconds, out,
                                    err)) {}

  int run();

 private:
  bool take_first();
  void refuse(const target_take& t);
  void say(const message& what);
  void say_about(const std::string& path, const message& what);
  void say_kept();
  void say_how_to_apply();
  bool writable(platform::score_target& target, bool damaged);
  cycle_result edit_cycle();
  cycle_result after_editor(const platform::editor_end& end);
  cycle_result check(const std::string& edited);
  bool edit_again(int& signal);
  int save(const score_book& book);
  int save_failed();
  int refuse_moved();
  void say_lost(const std::vector<lost_entry>& lost);
  int finish(int status);

  const run_settings& settings_;
  edit_session& session_;
  console& out_;
  console& err_;
  const std::string& target_path_;
  platform::target_options options_;
  target_take first_;
  platform::target_route route_;  // how the first take reached the file
  std::string text_;
  document began_;  // of text_
  std::string file_;
  bool written_ = false;  // the target, by save()
};

// The edit's notes (output/notes.h), after what standard output holds, as
// every run's notes come.
void edit_run::say(const message& what) {
  out_.write_through();
  put_note(err_, what).write_out();
}

void edit_run::say_about(const std::string& path, const message& what) {
  note_about(out_, err_, path, what);
}

void edit_run::say_kept() {
  say(tr("your edit is kept in {file}").with_path("file", file_));
}

// The command that applies the kept edit once it is right, after the line
// that says where it is kept.
void edit_run::say_how_to_apply() {
  const std::string command =
      "tarvo --import " + shell_path(file_) + " " + shell_path(target_path_);
  put_note(err_, tr("once it is right, this replaces the games it lists: "
                    "{command}")
                     .with_path("command", command))
      .write_out();
}

int edit_run::finish(int status) {
  return end_run(out_, err_, status, &target_path_, written_);
}

// The target's line with why it is refused, as the other runs that write
// say it.
void edit_run::refuse(const target_take& t) {
  switch (t.state) {
    case platform::target_state::read:
      report_target(target_path_, t.status, 0, out_, err_);
      break;
    case platform::target_state::lock_timeout:
      out_.put_path(target_path_).put(texts::aborted).put("\n");
      note_about(out_, err_, target_path_, lock_wait_over());
      break;
    default:
      report_target(target_path_, load_status::cannot_open, t.error, out_,
                    err_);
      break;
  }
}

// The target as --import takes it; no lock is held after this.
bool edit_run::take_first() {
  const std::unique_ptr<platform::score_target> target =
      session_.disk().target(target_path_, options_);
  first_ = take(*target);
  route_ = target->route();
  if (!first_.editable()) {
    target->release();
    refuse(first_);
    return false;
  }
  const bool may_write =
      writable(*target, first_.status == load_status::damaged);
  target->release();
  if (!may_write) return false;
  if (first_.status == load_status::damaged) {
    // Beside the file the links lead to.
    // TRANSLATORS: {copy} is the file's name and ".bak...".
    say_about(target_path_,
              tr("damaged; the text holds what could be read, and the file "
                 "will be kept as {copy} when the edit is saved")
                  .with_path("copy", backup_name(route_.reached, 0) + "..."));
  }
  return true;
}

// Whether the save could write as it would, told before any edit is made;
// a damaged target's copy is made first, beside the file the links lead to.
bool edit_run::writable(platform::score_target& target, bool damaged) {
  int error = target.writable();
  std::string failed = target_path_;
  if (error == 0 && damaged) {
    error = target.copy_writable();
    failed = backup_name(route_.reached, 0);
  }
  if (error == 0) return true;
  out_.put_path(target_path_).put(texts::aborted).put("\n");
  note_failure(out_, err_, failed, error);
  return false;
}

// Asks whether to edit the wrong text again (edit/edit_question.h); an
// answer that is neither yes nor no is asked again.
bool edit_run::edit_again(int& signal) {
  // The words in the user's language, in the form of the terminal ("はい").
  const bool english = err_.lang() == language::english;
  const std::string yes = english ? "" : err_.shown(yes_word());
  const std::string no = english ? "" : err_.shown(no_word());
  for (;;) {
    out_.finish();
    err_.finish();
    std::string line;
    const platform::answer_read read =
        session_.ask(err_.shown(edit_again_question()), line, signal);
    if (read != platform::answer_read::line) return false;
    const edit_answer answer = read_edit_answer(line, yes, no);
    if (answer != edit_answer::neither) return answer == edit_answer::yes;
  }
}

// The edited text is read once, for the import and for the rules.
cycle_result edit_run::check(const std::string& edited) {
  cycle_result result;
  result.end = cycle_end::valid;
  const document doc = read_document(edited);
  const import_result imported =
      session_.import(doc, first_.book, settings_.game);
  result.book = imported.book;
  std::vector<import_problem> problems = imported.problems;
  // Keys the import does not read, once what it reads is right.
  if (problems.empty()) problems = derived_key_changes(began_, doc);
  if (problems.empty()) return result;
  note_document_problems(out_, err_, file_, problems);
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
  if (end.how != kind::exited || end.value != 0) {
    message why = end.how == kind::exited
                      ? tr("exit status {status}").with("status", end.value)
                  : end.how == kind::killed
                      ? tr("signal {signal}").with("signal", end.value)
                      : untranslated(std::string(
                            system_error_text(end.value, err_.lang())));
    std::string edited;
    if (crashed(end) && session_.read_back(file_, edited) == 0 &&
        edited != text_ && !emptied(edited)) {
      // TRANSLATORS: {why} is "exit status N", "signal N" or why the
      // editor could not be run; the edit it saved is kept.
      say_about(target_path_,
                tr("the editor failed ({why})").with("why", std::move(why)));
      return {cycle_end::kept, 0, {}};
    }
    // TRANSLATORS: {why} is "exit status N", "signal N" or why the editor
    // could not be run.
    say_about(target_path_, tr("the editor failed ({why}); nothing written")
                                .with("why", std::move(why)));
    return {cycle_end::failed, 0, {}};
  }
  std::string edited;
  const int error = session_.read_back(file_, edited);
  if (error != 0) {
    note_failure(out_, err_, file_, error);
    say_about(target_path_, target_not_written_text());
    // Memory that ran out leaves the file the editor saved as it was.
    return {error == ENOMEM ? cycle_end::kept : cycle_end::unread, 0, {}};
  }
  if (edited == text_) return {cycle_end::unchanged, 0, {}};
  if (emptied(edited)) return {cycle_end::cancelled, 0, {}};
  return check(edited);
}

// Signals are held from before the editor runs until the run ends: one that
// comes while the text is read back, checked and its faults told ends the
// run once it has said where the edit is kept.
cycle_result edit_run::edit_cycle() {
  for (;;) {
    out_.finish();
    err_.finish();
    cycle_result result = after_editor(session_.edit(file_));
    if (result.end == cycle_end::valid || result.end == cycle_end::wrong) {
      out_.finish();
      err_.finish();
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

// The name no longer leads to the file the edit began with, or to where it
// was missing: refused as a merge refuses a file swapped after it was read,
// and nothing is offered that would write through the name.
int edit_run::refuse_moved() {
  (void)report_target(
      target_path_, first_.missing() ? load_status::cannot_open : first_.status,
      first_.missing() ? ENOENT : 0, out_, err_);
  out_.put(texts::cannot_write).put("\n");
  note_about(out_, err_, target_path_,
             tr("the file changed after it was read, so nothing was "
                "written"));
  say_kept();
  return finish(status_failed);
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

void edit_run::say_lost(const std::vector<lost_entry>& lost) {
  say_about(target_path_,
            tr("changed since the edit began, and the other run changed or "
               "removed entries you changed or removed; nothing written"));
  for (const lost_entry& l : lost)
    // TRANSLATORS: {entry} is the entry as JSON shows it.
    put_note(err_, target_path_,
             tr("game {game}: {entry}: changed or removed by the other run")
                 .with("game", l.game)
                 .with("entry", entry_text(l.entry)));
  err_.write_out();
}

int edit_run::save_failed() {
  say_kept();
  return finish(status_failed);
}

// Under the lock again, at the name as the first take reached it: the edit
// is written into the target as it is now, as it is where nothing changed
// it meanwhile. A signal that ends the run, also one that ends the wait for
// the lock, does so after the edit is told to be kept, or is in place and
// its file removed.
int edit_run::save(const score_book& book) {
  platform::target_options options = options_;
  options.same_route = route_;
  const std::unique_ptr<platform::score_target> target =
      session_.disk().target(target_path_, options);
  const platform::signal_scope held(platform::signals_during::save);
  const target_take again = take(*target);
  if (platform::held_signal_pending()) {
    target->release();
    say_about(target_path_, target_not_written_text());
    say_kept();
    return finish(status_failed);
  }
  if (again.state == platform::target_state::moved) {
    target->release();
    return refuse_moved();
  }
  // Another run wrote it meanwhile: the user's changes go into what it
  // wrote, where they still meet what they changed.
  score_book result = book;
  const target_take* as_taken = &first_;
  if (!again.same_as(first_)) {
    if (!again.editable()) {
      target->release();
      refuse(again);
      return save_failed();
    }
    edit_merge merged =
        merge_edit(first_.book, book, again.book, settings_.game);
    if (!merged.lost.empty()) {
      target->release();
      say_lost(merged.lost);
      return save_failed();
    }
    // TRANSLATORS: {count} entries of the newer file came from the other
    // run.
    say_about(target_path_,
              tr("changed since the edit began; your changes went into the "
                 "newer file, {count} of whose entries came from the other "
                 "run")
                  .with("count", static_cast<long long>(merged.from_other)));
    result = merged.book;
    as_taken = &again;
  }
  const taken_target taken = report_target(
      target_path_,
      as_taken->missing() ? load_status::cannot_open : as_taken->status,
      as_taken->missing() ? ENOENT : 0, out_, err_);
  // A file another run created meanwhile where there was none gets the
  // edit too. The edit removed nothing from it (or it would have been
  // refused above, the target being missing), so nothing of it is lost.
  const rebase_book rebase = [&](const score_book& there) {
    return merge_edit(first_.book, book, there, settings_.game).book;
  };
  if (!save_target(*target, target_path_, taken.kind, result, out_, err_,
                   rebase))
    return save_failed();
  written_ = true;
  if (settings_.changes)
    print_changes(out_, ranking_changes(again.book, result), {});
  const int removed = session_.remove(file_);
  if (removed != 0) note_failure(out_, err_, file_, removed);
  // What could not be read of a damaged file is not in the text.
  return finish(taken.kind == target_kind::damaged ? status_left_out
                                                   : status_done);
}

int edit_run::run() {
  if (!take_first()) return finish(status_failed);
  text_ = edit_text(target_path_, first_, settings_.game);
  began_ = read_document(text_);
  const int error = session_.create(text_, file_);
  if (error != 0) {
    say(tr("cannot make a file for the edit: {reason}")
            .with("reason",
                  std::string(system_error_text(error, err_.lang()))));
    return finish(status_failed);
  }
  // The save holds them again, by its own rules, within this scope.
  const platform::signal_scope held(platform::signals_during::save);
  const cycle_result result = edit_cycle();
  switch (result.end) {
    case cycle_end::valid:
      return save(result.book);
    case cycle_end::unchanged:
      (void)session_.remove(file_);
      say_about(target_path_, tr("no changes"));
      if (settings_.changes) print_changes(out_, {}, {});
      return finish(status_done);
    case cycle_end::cancelled:
      (void)session_.remove(file_);
      say_about(target_path_, tr("edit cancelled"));
      return finish(status_done);
    case cycle_end::failed:
      (void)session_.remove(file_);
      return finish(status_failed);
    case cycle_end::unread:
      return finish(status_failed);
    case cycle_end::wrong:
    case cycle_end::kept:
      say_kept();
      say_how_to_apply();
      return finish(status_failed);
    case cycle_end::interrupted:
      say_about(target_path_, target_not_written_text());
      say_kept();
      finish(status_failed);
      session_.end_by(result.signal);
      return 128 + result.signal;
  }
  return finish(status_failed);
}

}  // namespace

int run_edit(const run_settings& settings, edit_session& session, console& out,
             console& err) {
  return edit_run(settings, session, out, err).run();
}
