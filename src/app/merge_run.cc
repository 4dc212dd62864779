#include "app/merge_run.h"

#include <cerrno>

#include "app/display_run.h"
#include "app/notes.h"
#include "app/status_note.h"
#include "platform/file_io.h"
#include "platform/target_lock.h"
#include "ranking/merge.h"
#include "score/score_file.h"
#include "text/sjis_texts.h"

namespace {

enum class target_state { existing, damaged, created, refused };

// Reads the target and reports it; an existing target seeds the accumulator.
target_state read_target(const std::string& path, score_book& working_book,
                         score_book& accumulator, console& out, console& err) {
  out.put_path(path);
  int error = 0;
  const load_status status = load_score_file(path, working_book, &error);
  if (status == load_status::cannot_open && error == ENOENT) {
    out.put(texts::creating).put("\n");
    return target_state::created;
  }
  // A target that is there but cannot be read is not new: it would be
  // replaced by scores that never saw its own.
  const bool refused = status == load_status::cannot_open ||
                       status == load_status::not_score_file;
  out.put(refused ? texts::aborted : texts::updating)
      .put(status_note(status, texts::not_score_file_merge))
      .put("\n");
  if (status == load_status::cannot_open) note_failure(out, err, path, error);
  if (refused) return target_state::refused;
  accumulator = working_book;
  return status == load_status::damaged ? target_state::damaged
                                        : target_state::existing;
}

// Reads one file to merge and reports it; true when it is to be merged.
bool read_source(const std::string& path, score_book& working_book,
                 console& out, console& err) {
  out.put("  ").put_path(path);
  int error = 0;
  const load_status status = load_score_file(path, working_book, &error);
  out.put(status_note(status, texts::not_score_file_merge)).put("\n");
  if (status == load_status::cannot_open) note_failure(out, err, path, error);
  return status != load_status::cannot_open &&
         status != load_status::not_score_file;
}

// Waits for any other merge into the same target; where the target cannot
// be locked the merge goes on as it would without, and says so.
platform::target_lock lock_target(const std::string& path, console& out,
                                  console& err) {
  platform::target_lock lock = platform::target_lock::take(
      path, [&] { note_about(out, err, path, texts::waiting_for_merge); });
  if (lock.result() == platform::target_lock::outcome::cannot_lock)
    note_about(out, err, path, texts::cannot_lock);
  return lock;
}

// What could not be read of a damaged target is kept, as it is, before the
// target is replaced; 0 or the errno of the failure.
int keep_damaged_target(const std::string& path, console& out, console& err) {
  std::string copy;
  const int error = platform::keep_copy(path, copy);
  if (error == 0) note_copy_kept(out, err, path, copy);
  return error;
}

// Writes the result to the target; true when it is in place.
bool save_result(const std::string& path, target_state state,
                 const score_book& book, console& out, console& err) {
  int error = 0;
  if (state == target_state::damaged)
    error = keep_damaged_target(path, out, err);
  if (error == 0 && save_score_file(path, book, &error) == 0) {
    out.put(texts::done).put("\n");
    return true;
  }
  out.put(texts::cannot_write).put("\n");
  note_failure(out, err, path, error);
  return false;
}

void print_result(const run_settings& settings, const score_book& book,
                  console& out) {
  out.put(texts::test_output).put("\n").put(equals_rule).put("[");
  out.put_path(settings.files.front()).put("]\n");
  print_selected_games(out, book, settings.game);
  out.put(equals_rule);
}

}  // namespace

int run_merge(const run_settings& settings, score_book& working_book,
              score_book& accumulator, console& out, console& err) {
  fill_with_empty(accumulator);
  const std::string& target = settings.files.front();
  const bool writes = (settings.mode_flags & test_output) == 0;
  platform::target_lock lock;
  if (writes) lock = lock_target(target, out, err);
  const target_state state =
      read_target(target, working_book, accumulator, out, err);
  if (state == target_state::refused) {
    out.finish();
    return 1;
  }
  out.put(settings.files.size() == 1 ? texts::changing : texts::merging)
      .put("\n");
  out.flush();

  bool all_merged = true;
  const std::size_t first = state == target_state::created ? 1 : 0;
  for (std::size_t i = first; i < settings.files.size(); ++i) {
    if (read_source(settings.files[i], working_book, out, err))
      merge_books(working_book, accumulator, settings.game,
                  settings.mode_flags);
    else
      all_merged = false;
    out.flush();
  }

  working_book = accumulator;
  bool delivered = true;
  if (writes)
    delivered = save_result(target, state, working_book, out, err);
  else
    print_result(settings, working_book, out);
  lock.release();
  return out.finish() && all_merged && delivered ? 0 : 1;
}
