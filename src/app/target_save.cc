/*
 * Takes a score file as the target of a merge, reports what was found there and later writes the
 * merged book back. take_target reads the file into the book, and report_target turns the load
 * status into a line of output and a target_kind. save_target needs that kind: for a damaged
 * target it keeps a copy before it replaces anything. The same kept_records can link the two,
 * filled by the first and put back by the second.
 */
#include "app/target_save.h"

#include <algorithm>
#include <cerrno>
#include <span>

#include "app/notes.h"
#include "app/status_note.h"
#include "platform/held_signals.h"
#include "score/record.h"
#include "score/score_codec.h"
#include "text/sjis_texts.h"

taken_target report_target(const std::string& path, load_status status,
                           int error, console& out, console& err) {
  out.put_path(path);
  if (status == load_status::cannot_open && error == ENOENT) {
    out.put(texts::creating).put("\n");
    return {target_kind::created, status};
  }
  // A target that is there but cannot be read is not new: it would be
  // replaced by scores that never saw its own.
  const bool refused = status == load_status::cannot_open ||
                       status == load_status::not_score_file;
  out.put(refused ? texts::aborted : texts::updating)
      .put(status_note(status, texts::not_score_file_merge))
      .put("\n");
  // error has a meaning just for cannot_open; the path that decodes the file passes 0.
  if (status == load_status::cannot_open) note_failure(out, err, path, error);
  if (refused) return {target_kind::refused, status};
  // A damaged target is still updated, but its own kind makes save_target keep a copy first.
  return {status == load_status::damaged ? target_kind::damaged
                                         : target_kind::existing,
          status};
}

platform::target_options target_options_for(const std::string& path,
                                            int wait_seconds, console& out,
                                            console& err) {
  platform::target_options options;
  options.wait_seconds = wait_seconds;
  // The callbacks own a copy of path but refer to out and err, so both consoles must outlive the
  // returned options.
  options.on_wait = [&out, &err, path] {
    note_about(out, err, path, texts::waiting_for_merge);
  };
  options.on_unlocked = [&out, &err, path] {
    note_about(out, err, path, texts::cannot_lock);
  };
  return options;
}

// Releases the target itself on a lock timeout and when it cannot be opened; after a read or a
// missing file the target is still held when this returns.
taken_target take_target(platform::score_target& target,
                         const std::string& path, score_book& book,
                         console& out, console& err, kept_records* as_read) {
  score_file_bytes bytes{};
  std::size_t length = 0;
  switch (target.take(bytes, length)) {
    case platform::target_state::read:
      // The raw bytes are kept before decoding, so that save_target can put single games back byte
      // for byte.
      if (as_read != nullptr) as_read->bytes = bytes;
      return report_target(
          path, decode_score_book(std::span(bytes.data(), length), book), 0,
          out, err);
    case platform::target_state::missing:
      fill_with_empty(book);
      return report_target(path, load_status::cannot_open, ENOENT, out, err);
    case platform::target_state::lock_timeout:
      fill_with_empty(book);
      target.release();
      out.put_path(path).put(texts::aborted).put("\n");
      note_about(out, err, path, texts::lock_wait_over);
      return {};
    case platform::target_state::not_regular:
    case platform::target_state::cannot_open:
      break;
  }
  fill_with_empty(book);
  // The error is fetched before release, so that nothing release does can alter it.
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
  // If this fails and copy is empty, failed_path keeps what the caller put there, the target's own
  // path.
  const int error = target.keep_copy(copy);
  if (error == 0)
    note_copy_kept(out, err, path, copy);
  else if (!copy.empty())
    failed_path = copy;
  return error;
}

}  // namespace

bool save_target(platform::score_target& target, const std::string& path,
                 target_kind kind, const score_book& book, console& out,
                 console& err, const kept_records* keep) {
  // Declared first and so destroyed last: the hold spans the copy, the replacement and both
  // write_through calls.
  const platform::held_signals held;
  std::string failed_path = path;
  int error = 0;
  if (kind == target_kind::damaged)
    error = keep_damaged(target, path, failed_path, out, err);
  // Starting as failed lets a copy that could not be kept skip the replacement and end in
  // note_failure with that error.
  platform::replace_result result = platform::replace_result::failed;
  if (error == 0) {
    key_stream keys;
    score_file_bytes bytes = encode_score_book(book, keys);
    constexpr std::size_t game_bytes = rank_count * record_size;
    // The kept games are laid over the newly encoded ones: for g = 2 the bytes from 2 * game_bytes
    // up to 3 * game_bytes come back as they were read. A null keep ends the loop at once.
    for (std::size_t g = 0; keep != nullptr && g < game_count; ++g)
      if (keep->games[g])
        std::copy_n(keep->bytes.begin() + g * game_bytes, game_bytes,
                    bytes.begin() + g * game_bytes);
    result = target.replace(bytes);
    if (result == platform::replace_result::failed) error = target.error();
  }
  target.release();
  const bool done = result == platform::replace_result::done;
  out.put(done ? texts::done : texts::cannot_write).put("\n");
  if (result == platform::replace_result::changed)
    note_about(out, err, path, texts::target_changed);
  else if (!done)
    note_failure(out, err, failed_path, error);
  // All of it is out before a signal held meanwhile ends the run.
  out.write_through();
  err.write_through();
  return done;
}
