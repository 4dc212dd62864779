// The file a run writes (a merge's target, an import's or an edit's), as
// those runs take it and save it: its line on standard output with what
// reading it found, the copy of a damaged one, and the save, which ends
// with 完了 or 書き込めません and says why on standard error.
#ifndef TARVO_TARGET_TARGET_SAVE_H
#define TARVO_TARGET_TARGET_SAVE_H

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "output/console.h"
#include "platform/score_target.h"
#include "score/load_status.h"
#include "score/score_codec.h"
#include "score/score_entry.h"

enum class target_kind {
  existing,  // read whole, or of an older layout
  damaged,   // read as far as it could be; kept as NAME.bak when saved
  created,   // there was none: saving creates it
  refused,   // never written: the run stops
};

struct taken_target {
  target_kind kind = target_kind::refused;
  load_status status = load_status::cannot_open;  // of what was read
  read_extent extent;                             // how far it was read
  // The text of the reason line a refusal has, as in the C locale.
  std::string reason;
};

// The target's line: the path and (新規作成), (更新) with what reading it
// found, or (中断) with why it is refused, and a reason line on `err` where
// the system failed (`error`). A file that cannot be opened for ENOENT is
// created.
taken_target report_target(const std::string& path, load_status status,
                           int error, console& out, console& err);

// How a run that writes takes its target: waiting `wait_seconds` at most
// for another run, and saying on `err` that it waits, or that it cannot
// lock.
platform::target_options target_options_for(const std::string& path,
                                            int wait_seconds, console& out,
                                            console& err);

// The target's bytes as read, and the games whose records go into the new
// file as they are, key bytes and all: those a run leaves untouched.
struct kept_records {
  score_file_bytes bytes{};
  std::array<bool, game_count> games{};
};

// Takes the target (opens, locks and reads it) into `book` and reports it
// as report_target does; a run that waited too long is refused too. The
// bytes read go to `as_read` when it is given.
taken_target take_target(platform::score_target& target,
                         const std::string& path, score_book& book,
                         console& out, console& err,
                         kept_records* as_read = nullptr);

// Puts `book` in place of the target taken: a damaged one is kept first,
// then the target is replaced and let go, and the line 完了 or 書き込めません
// follows, with the reason on `err`. The terminating signals are held
// meanwhile: one that comes before the new file is in place cancels the
// save, one after lets it finish and be reported; either ends the process
// once all of it is written out (or, where the caller holds the signals as
// well, when its hold ends). True when the new file is in place; `reason`,
// when given, gets the reason line's text (as in the C locale) otherwise. The
// games `keep` marks are written as the records read, not anew.
//
// A missing target whose name a regular file took meanwhile (another run
// created it first) is taken as an existing target, under its lock, and
// `rebase` makes the book to write of what it holds; a run without one, or
// one whose rebase gives none, takes that file for a change.
using rebase_book = std::function<std::optional<score_book>(const score_book&)>;
bool save_target(platform::score_target& target, const std::string& path,
                 target_kind kind, const score_book& book, console& out,
                 console& err, const rebase_book& rebase = {},
                 std::string* reason = nullptr,
                 const kept_records* keep = nullptr);

// The name of the copy a damaged target is kept as, beside it: the `n`th
// name tried for the copy of the file `name`, from 0: NAME.bak,
// then NAME.bak.1, NAME.bak.2, ..., the first that is free being taken; ""
// past the last one tried. `name` may be a path: the copy's is beside it.
std::string backup_name(const std::string& name, int n);

#endif
