#include "target/target_save.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <span>

#include "display/status_note.h"
#include "output/notes.h"
#include "platform/signals.h"
#include "score/record.h"
#include "score/score_codec.h"
#include "text/sjis_texts.h"

taken_target report_target(const std::string& path, load_status status,
                           int error, console& out, console& err) {
  out.put_path(path);
  if (status == load_status::cannot_open && error == ENOENT) {
    out.put(texts::creating).put("\n");
    return {target_kind::created, status, {}, ""};
  }
  // A target that is there but cannot be read is not new: it would be
  // replaced by scores that never saw its own.
  const bool refused = status == load_status::cannot_open ||
                       status == load_status::not_score_file;
  out.put(refused ? texts::aborted : texts::updating)
      .put(status_note(status, texts::not_score_file_merge))
      .put("\n");
  if (status == load_status::cannot_open) note_failure(out, err, path, error);
  if (refused)
    return {target_kind::refused,
            status,
            {},
            status == load_status::cannot_open ? std::strerror(error) : ""};
  return {status == load_status::damaged ? target_kind::damaged
                                         : target_kind::existing,
          status,
          {},
          ""};
}

platform::target_options target_options_for(const std::string& path,
                                            int wait_seconds, console& out,
                                            console& err) {
  platform::target_options options;
  options.wait_seconds = wait_seconds;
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

taken_target take_target(platform::score_target& target,
                         const std::string& path, score_book& book,
                         console& out, console& err, kept_records* as_read) {
  score_file_bytes bytes{};
  std::size_t length = 0;
  switch (target.take(bytes, length)) {
    case platform::target_state::read: {
      if (as_read != nullptr) as_read->bytes = bytes;
      read_extent extent;
      const load_status status =
          decode_score_book(std::span(bytes.data(), length), book, &extent);
      taken_target taken = report_target(path, status, 0, out, err);
      taken.extent = extent;
      return taken;
    }
    case platform::target_state::missing:
      fill_with_empty(book);
      return report_target(path, load_status::cannot_open, ENOENT, out, err);
    case platform::target_state::lock_timeout:
      fill_with_empty(book);
      target.release();
      out.put_path(path).put(texts::aborted).put("\n");
      note_about(out, err, path, lock_wait_over());
      return {target_kind::refused,
              load_status::cannot_open,
              {},
              message_text(lock_wait_over())};
    case platform::target_state::not_regular:
    case platform::target_state::cannot_open:
    case platform::target_state::moved:
      break;
  }
  fill_with_empty(book);
  const int error = target.error();
  target.release();
  return report_target(path, load_status::cannot_open, error, out, err);
}

namespace {

// Keeps what could not be read of a damaged target; 0 or the errno, with
// `failed_path` then naming what failed.
int keep_damaged(platform::score_target& target, const std::string& path,
                 std::string& failed_path, console& out, console& err) {
  std::string copy;
  const int error = target.keep_copy(backup_name, copy);
  if (error == 0)
    note_copy_kept(out, err, path, copy);
  else if (!copy.empty())
    failed_path = copy;
  return error;
}

}  // namespace

namespace {

// Another run may create the file, and another remove it again, so often.
constexpr int max_rounds = 10;

// Takes the file that took the name of a missing target. True where it is
// to be written: `book` then holds what `rebase` made of it and `kind` what
// it is; false where it is a change like any other, or `rebase` makes none
// of it (`timed_out` where its lock was held too long).
bool take_appeared(platform::score_target& target, const rebase_book& rebase,
                   score_book& book, target_kind& kind, bool& timed_out) {
  score_file_bytes bytes;
  std::size_t length = 0;
  switch (target.take(bytes, length)) {
    case platform::target_state::missing:
      kind = target_kind::created;  // gone again: created as before
      return true;
    case platform::target_state::read:
      break;
    case platform::target_state::lock_timeout:
      timed_out = true;
      return false;
    default:
      return false;
  }
  score_book there;
  const load_status status =
      decode_score_book(std::span(bytes.data(), length), there);
  if (status == load_status::not_score_file) return false;
  const std::optional<score_book> rebased = rebase(there);
  if (!rebased) return false;
  kind = status == load_status::damaged ? target_kind::damaged
                                        : target_kind::existing;
  book = *rebased;
  return true;
}

}  // namespace

bool save_target(platform::score_target& target, const std::string& path,
                 target_kind kind, const score_book& book, console& out,
                 console& err, const rebase_book& rebase, std::string* reason,
                 const kept_records* keep) {
  const platform::signal_scope held(platform::signals_during::save);
  std::string failed_path = path;
  score_book writing = book;
  int error = 0;
  bool timed_out = false;
  platform::replace_result result = platform::replace_result::failed;
  for (int round = 0; round < max_rounds; ++round) {
    if (kind == target_kind::damaged)
      error = keep_damaged(target, path, failed_path, out, err);
    if (error != 0) break;
    key_stream keys;
    score_file_bytes bytes = encode_score_book(writing, keys);
    // Only the file read keeps its records: not one that appeared meanwhile.
    constexpr std::size_t game_bytes = rank_count * record_size;
    for (std::size_t g = 0; keep != nullptr && round == 0 && g < game_count;
         ++g)
      if (keep->games[g])
        std::copy_n(keep->bytes.begin() + g * game_bytes, game_bytes,
                    bytes.begin() + g * game_bytes);
    result = target.replace(bytes);
    if (result == platform::replace_result::failed) error = target.error();
    if (result != platform::replace_result::appeared) break;
    result = platform::replace_result::changed;
    if (!rebase || !take_appeared(target, rebase, writing, kind, timed_out))
      break;
    if (kind != target_kind::created)
      note_about(out, err, path,
                 tr("another write created this file meanwhile, so it is "
                    "read again and written into"));
  }
  target.release();
  const bool done = result == platform::replace_result::done;
  out.put(done ? texts::done : texts::cannot_write).put("\n");
  if (timed_out) {
    note_about(out, err, path, lock_wait_over());
    if (reason != nullptr) *reason = message_text(lock_wait_over());
  } else if (result == platform::replace_result::changed) {
    const message changed =
        tr("the file changed after it was read, so nothing was written");
    note_about(out, err, path, changed);
    if (reason != nullptr) *reason = message_text(changed);
  } else if (!done) {
    note_failure(out, err, failed_path, error);
    if (reason != nullptr) *reason = std::strerror(error);
  }
  // All of it is out before a signal held meanwhile ends the run.
  out.write_through();
  err.write_through();
  return done;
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
