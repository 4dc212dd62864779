#include "target/target.h"

#include <algorithm>
#include <cerrno>
#include <span>

#include "display/status_note.h"
#include "output/exit_status.h"
#include "output/notes.h"
#include "output/run_end.h"
#include "platform/signals.h"
#include "score/record.h"
#include "target/slip_neighbour.h"
#include "text/sjis_texts.h"

namespace {

// How a run that writes takes its target: waiting --wait seconds at most
// for another run, and saying that it waits, or that it cannot lock.
platform::target_options options_for(run& r) {
  platform::target_options options;
  options.wait_seconds = r.settings.wait_seconds;
  console& out = r.out;
  console& err = r.err;
  const std::string path = r.target_path();
  options.on_wait = [&out, &err, path](const platform::lock_holder& holder) {
    note_waiting(out, err, path, holder);
  };
  options.on_unlocked = [&out, &err, path] {
    // TRANSLATORS: the file system refused the lock; the merge goes on.
    note_about(out, err, path,
               tr("cannot lock the file (not kept apart from other merges "
                  "at the same time)"));
  };
  options.on_names_parted = [&out, &err, path] {
    // TRANSLATORS: overlayfs copied up a file with several hard links.
    note_about(out, err, path,
               tr("a file of an overlay's lower layer, so its other names "
                  "keep the old file, now a file of its own"));
  };
  return options;
}

message changed_meanwhile() {
  return tr("the file changed after it was read, so nothing was written");
}

message foreign_file() {
  // TRANSLATORS: a sticky directory that all may write, as /tmp; the file
  // there is another user's, and the directory is not theirs either.
  return tr(
      "another user's file in a sticky directory that all may write, so it "
      "is not written; copy it into a directory of your own and write the "
      "copy");
}

// What the file holds after a fault past the commit point.
message after_fault(platform::replace_result result, int error,
                    int restore_error) {
  using platform::replace_result;
  message m;
  if (result == replace_result::broken)
    // TRANSLATORS: {reason} is why the save failed, {again} why the old
    // content could not be written back afterwards.
    m =
        tr("{reason}; the old content could not be put back ({again}), so "
           "the file holds neither the old content nor the new whole");
  else if (result == replace_result::unsynced)
    m = restore_error == 0
            ? tr("{reason}; the file holds the new content, but it could "
                 "not be synced")
            : tr("{reason}; the old content could not be put back ({again}), "
                 "so the file holds the new content, but it could not be "
                 "synced");
  else
    m = restore_error == 0
            ? tr("{reason}; the file holds the new content, written again "
                 "and synced")
            : tr("{reason}; the old content could not be put back ({again}), "
                 "so the file holds the new content, written again and "
                 "synced");
  m.with("reason", system_reason(error));
  if (restore_error != 0) m.with("again", system_reason(restore_error));
  return m;
}

// Another run may create the file, and another remove it again, so often.
constexpr int max_rounds = 10;

constexpr std::size_t game_bytes = rank_count * record_size;

}  // namespace

target::target(run& r, const target* first)
    : run_(r), path_(r.target_path()), first_(first), options_(options_for(r)) {
  if (first != nullptr) options_.same_route = first->route_;
}

target::~target() { release(); }

bool target::may_take() {
  if (!run_.writes()) return true;
  file_ = run_.disk.target(path_, options_);
  if (!file_->foreign()) return true;
  state_ = platform::target_state::foreign;
  kind_ = target_kind::refused;
  read_ = {};
  failure_ = why_refused();
  say();
  return false;
}

target_kind target::take(bool quiet) {
  if (run_.writes()) {
    take_file();
  } else {
    // A dry run reads the target as any file: it takes no lock.
    read_ = load_score_file(run_.disk, path_, book_);
    state_ = read_.status != load_status::cannot_open
                 ? platform::target_state::read
             : read_.error == ENOENT ? platform::target_state::missing
                                     : platform::target_state::cannot_open;
  }
  if (state_ == platform::target_state::missing)
    kind_ = target_kind::created;
  else if (!read_.merged() || state_ != platform::target_state::read)
    kind_ = target_kind::refused;
  else
    kind_ = read_.damaged() ? target_kind::damaged : target_kind::existing;
  if (kind_ == target_kind::refused) {
    release();
    failure_ = why_refused();
  }
  if (!quiet) say();
  // A dry run delivers its result by printing it.
  delivered_ = !run_.writes() && kind_ != target_kind::refused;
  return kind_;
}

// Opens, locks and reads the file.
void target::take_file() {
  file_ = run_.disk.target(path_, options_);
  held_ = true;
  std::size_t length = 0;
  state_ = file_->take(bytes_, length);
  // A file gone since the first take is no file to put a change into.
  if (first_ != nullptr && state_ == platform::target_state::missing &&
      first_->state_ != platform::target_state::missing)
    state_ = platform::target_state::moved;
  route_ = file_->route();
  read_ = {};
  fill_with_empty(book_);
  if (state_ == platform::target_state::read) {
    version_ = file_->version();
    read_.status = decode_score_book(std::span(bytes_.data(), length), book_,
                                     &read_.extent);
  } else if (state_ == platform::target_state::missing) {
    read_.error = ENOENT;
  } else if (state_ != platform::target_state::lock_timeout) {
    read_.error = file_->error();
  }
}

namespace {

// The path and (新規作成), or (更新) with what reading found, or (中断) with
// it for a target refused.
void put_line(console& out, const std::string& path, target_kind kind,
              load_status status) {
  out.put_path(path);
  if (kind == target_kind::created)
    out.put(texts::creating);
  else
    out.put(kind == target_kind::refused ? texts::aborted : texts::updating)
        .put(status_note(status, texts::not_score_file_merge));
  out.put("\n");
}

}  // namespace

void target::say() {
  if (kind_ == target_kind::refused)
    say_refused();
  else
    put_line(run_.out, path_, kind_, read_.status);
}

// Why a target is refused: its lock held too long, a name that leads
// elsewhere now, or what reading it found.
message target::why_refused() const {
  switch (state_) {
    case platform::target_state::lock_timeout:
      return lock_wait_over(run_.settings.wait_seconds);
    case platform::target_state::moved:
      return changed_meanwhile();
    case platform::target_state::foreign:
      return foreign_file();
    default:
      return read_.status == load_status::cannot_open
                 ? system_reason(read_.error)
                 : untranslated(std::string(status_name(read_.status)));
  }
}

void target::say_refused() {
  console& out = run_.out;
  switch (state_) {
    case platform::target_state::lock_timeout:
    case platform::target_state::foreign:
      out.put_path(path_).put(texts::aborted).put("\n");
      break;
    case platform::target_state::moved:
      // The name no longer leads to the file first taken: told as a save
      // that found the file changed.
      put_line(out, path_, first_->kind_, first_->read_.status);
      out.put(texts::cannot_write).put("\n");
      break;
    default:
      put_line(out, path_, kind_, read_.status);
      // Not a score file: the line says it all.
      if (read_.status != load_status::cannot_open) return;
  }
  note_about(out, run_.err, path_, failure_);
}

bool target::may_write() {
  int error = file_->writable();
  std::string failed = path_;
  if (error == 0 && kind_ == target_kind::damaged) {
    error = file_->copy_writable();
    failed = copy_name();
  }
  if (error == 0) return true;
  run_.out.put_path(path_).put(texts::aborted).put("\n");
  failure_ = system_reason(error);
  note_about(run_.out, run_.err, failed, failure_);
  return false;
}

std::string target::copy_name() const { return backup_name(route_.reached, 0); }

bool target::same_file_as(const target& other) const {
  if (state_ != other.state_) return false;
  if (state_ == platform::target_state::missing) return true;
  return platform::unchanged(other.version_, version_);
}

message target::read_reason() const {
  if (state_ == platform::target_state::lock_timeout)
    return lock_wait_over(run_.settings.wait_seconds);
  if (state_ == platform::target_state::foreign) return foreign_file();
  return ::read_reason(path_, read_, true);
}

void target::release() {
  if (held_) file_->release();
  held_ = false;
}

int target::status(bool others_whole) const {
  if (!delivered_ || unsynced_) return status_failed;
  return kind_ == target_kind::damaged || !others_whole ? status_left_out
                                                        : status_done;
}

// A damaged or older target is always rewritten whole; a new one is made.
bool target::unchanged(const score_book& result) const {
  if (kind_ != target_kind::existing || read_.status != load_status::ok)
    return false;
  return holds_same_entries(book_, result);
}

// Keeps what could not be read of a damaged target; 0 or the errno, with
// `failed_path` then naming what failed.
int target::keep_damaged(std::string& failed_path) {
  std::string copy;
  const int error = file_->keep_copy(backup_name, copy);
  if (error == 0)
    note_copy_kept(run_.out, run_.err, path_, copy);
  else if (!copy.empty())
    failed_path = copy;
  return error;
}

// Takes the file that took the name of a missing target. True where it is
// to be written: `book` then holds what `rebase` made of it, `taken_kind`
// what it is, and `holds_it` whether it is whole and holds that already;
// false where it is a change like any other (`refusal` says why where its
// lock was held too long, or it is refused as another user's).
bool target::take_appeared(const rebase_book& rebase, score_book& book,
                           target_kind& taken_kind, bool& holds_it,
                           message& refusal) {
  score_file_bytes bytes;
  std::size_t length = 0;
  held_ = true;
  switch (file_->take(bytes, length)) {
    case platform::target_state::missing:
      taken_kind = target_kind::created;  // gone again: created as before
      return true;
    case platform::target_state::read:
      break;
    case platform::target_state::lock_timeout:
      refusal = lock_wait_over(run_.settings.wait_seconds);
      return false;
    case platform::target_state::foreign:
      refusal = foreign_file();
      return false;
    default:
      return false;
  }
  score_book there;
  const load_status found =
      decode_score_book(std::span(bytes.data(), length), there);
  if (found == load_status::not_score_file) return false;
  const std::optional<score_book> rebased = rebase(there);
  if (!rebased) return false;
  taken_kind = found == load_status::damaged ? target_kind::damaged
                                             : target_kind::existing;
  holds_it = found == load_status::ok && holds_same_entries(there, *rebased);
  book = *rebased;
  return true;
}

// Nothing to write: the file stays what it is, and so do its times.
void target::leave_as_is() {
  release();
  run_.out.put(texts::done).put("\n");
  // Under -q it is not told: it tells of nothing wrong.
  if ((run_.kind == run_kind::import || run_.kind == run_kind::edit) &&
      !run_.settings.quiet)
    note_about(run_.out, run_.err, path_, tr("no changes"));
  delivered_ = true;
}

bool target::save(const score_book& book, const rebase_book& rebase) {
  result_ = book;
  if (unchanged(book)) {
    leave_as_is();
    return true;
  }
  changed_ = true;
  const platform::signal_scope held(platform::signals_during::save);
  // The games a whole target keeps as they were keep their records.
  const bool keeps =
      kind_ == target_kind::existing && read_.status == load_status::ok;
  std::string failed_path = path_;
  target_kind taken_kind = kind_;
  score_book writing = book;
  int error = 0;
  int restore_error = 0;
  message refusal;
  platform::replace_result result = platform::replace_result::failed;
  for (int round = 0; round < max_rounds; ++round) {
    if (taken_kind == target_kind::damaged) error = keep_damaged(failed_path);
    if (error != 0) break;
    key_stream keys;
    score_file_bytes bytes = encode_score_book(writing, keys);
    // Only the file read keeps its records: not one that appeared meanwhile.
    for (std::size_t g = 0; keeps && round == 0 && g < game_count; ++g)
      if (writing[g] == book_[g])
        std::copy_n(bytes_.begin() + g * game_bytes, game_bytes,
                    bytes.begin() + g * game_bytes);
    result = file_->replace(bytes);
    if (result != platform::replace_result::done &&
        result != platform::replace_result::changed &&
        result != platform::replace_result::appeared) {
      error = file_->error();
      restore_error = file_->restore_error();
    }
    if (result != platform::replace_result::appeared) break;
    result = platform::replace_result::changed;
    bool holds_it = false;
    if (!rebase ||
        !take_appeared(rebase, writing, taken_kind, holds_it, refusal))
      break;
    result_ = writing;
    if (holds_it) {
      // The other run wrote what this one would: no change, no write.
      changed_ = false;
      leave_as_is();
      return true;
    }
    if (taken_kind != target_kind::created)
      note_about(run_.out, run_.err, path_,
                 tr("another write created this file meanwhile, so it is "
                    "read again and written into"));
  }
  end_save(result, error, restore_error, failed_path, refusal);
  // An edit's text showed that the file was missing.
  if (written_ && taken_kind == target_kind::created &&
      run_.kind != run_kind::edit)
    note_slip_neighbour(run_, path_);
  return written_;
}

void target::end_save(platform::replace_result result, int error,
                      int restore_error, const std::string& failed_path,
                      const message& refusal) {
  using platform::replace_result;
  console& out = run_.out;
  release();
  written_ = delivered_ = result == replace_result::done ||
                          result == replace_result::done_after_fault ||
                          result == replace_result::unsynced;
  unsynced_ = result == replace_result::unsynced;
  out.put(written_ ? texts::done : texts::cannot_write).put("\n");
  const std::string* about = &path_;
  if (!refusal.empty()) {
    failure_ = refusal;
  } else if (result == replace_result::changed) {
    failure_ = changed_meanwhile();
  } else if (result == replace_result::failed) {
    failure_ = system_reason(error);
    about = &failed_path;
  } else if (result != replace_result::done) {
    failure_ = after_fault(result, error, restore_error);
  }
  if (!failure_.empty()) note_about(out, run_.err, *about, failure_);
  // All of it is out before a signal held meanwhile ends the run, which
  // then does not end as one that did all it was asked: the lines under -q
  // too.
  if (platform::held_signal_pending()) end_quiet_lines(out, status_failed);
  out.write_through();
  run_.err.write_through();
}

namespace {

// Enough for every copy a user keeps; past it, something fills the names.
constexpr int most_copies = 10000;

}  // namespace

std::string backup_name(const std::string& name, int n) {
  if (n < 0 || n >= most_copies) return "";
  std::string copy = name + ".bak";
  if (n > 0) copy.append(".").append(std::to_string(n));
  return copy;
}
