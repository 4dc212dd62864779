// The file a run writes: a merge's target, an import's or an edit's. It is
// taken (opened through its directory, locked and read), told on the run's
// line with what reading it found, and saved; where the result leaves it
// as it was, it is not written at all. What the run's end says of it, and
// the exit status that follows, are decided here too.
#ifndef TARVO_TARGET_TARGET_H
#define TARVO_TARGET_TARGET_H

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/score_target.h"
#include "run/run.h"
#include "score/score_codec.h"
#include "score/score_entry.h"
#include "score/score_file.h"
#include "text/message.h"

enum class target_kind {
  existing,  // read whole, or of an older layout
  damaged,   // read but for the records lost; kept as NAME.bak when saved
  created,   // there was none: saving creates it
  refused,   // never written: the run stops
};

// What a run makes of a file that took the name of a missing target
// meanwhile (another run created it first): the book to write there, or
// none where the run's result cannot go into it, which then is a change
// like any other.
using rebase_book = std::function<std::optional<score_book>(const score_book&)>;

class target {
 public:
  // The run's target, not taken yet. With `first`, the name is followed
  // only as the take of `first` followed it (an edit's second take, after
  // its editor ran without the lock).
  explicit target(run& r, const target* first = nullptr);
  ~target();
  target(const target&) = delete;
  target& operator=(const target&) = delete;

  // Whether a run that writes may take the target at all: not where its
  // name holds another user's file in a sticky directory that all may
  // write (platform::target_state::foreign). Told without the lock, so that
  // a merge refuses it before it reads any source; the target's line then
  // says 中断, the reason follows, and the target is refused. take() tells
  // it again from the file it opens.
  bool may_take();

  // Takes the target (book()): a run that writes opens, locks and reads
  // it, a dry run reads it as any file. A refused target lets the lock go.
  // Its line follows at once, or, when `quiet`, where the run says it.
  target_kind take(bool quiet = false);

  // The target's line: the path and (新規作成), or (更新) with what reading
  // it found, or (中断) with why it is refused, and the reason line.
  void say();

  // Whether the save could write as it would, the damaged target's copy
  // included; where not, the line says 中断 and the reason follows.
  bool may_write();

  // Puts `book` in place of the target taken, or leaves the file as it is
  // where `book` holds what it holds (no change, no write: its inode,
  // times and attributes stay). Ends the line with what the file holds
  // then, whatever failed: 完了 for the new content, 書き込めません for the
  // old (or, after faults that leave neither whole, for none), and says
  // why on the notes, also the fault a save that wrote met; an import or
  // an edit that changes nothing says so there. A damaged target is kept as
  // NAME.bak first; the games a whole target keeps as they were keep their
  // records, key bytes and all. The terminating signals are held meanwhile: one
  // that comes before the new file is in place cancels the save, one after lets
  // it finish and be reported. True when the result is in place (or was
  // already).
  bool save(const score_book& book, const rebase_book& rebase = {});

  // Lets the lock go; nothing is written after this.
  void release();

  target_kind kind() const { return kind_; }
  // What reading it found (cannot_open where it was missing).
  const file_read& as_read() const { return read_; }
  // The book as taken: empty where it was missing or refused.
  const score_book& book() const { return book_; }
  // The book saved: the one given, or what the run made of a file that
  // took the name of a missing target meanwhile.
  const score_book& saved() const { return result_; }
  // The same file as `other` took (both missing, or the same version).
  bool same_file_as(const target& other) const;
  // The name its copy is kept as when it is damaged, beside the file the
  // links lead to.
  std::string copy_name() const;

  // Whether the result went in (or the file already held it), and whether
  // it was written.
  bool delivered() const { return delivered_; }
  bool written() const { return written_; }
  bool changed() const { return changed_; }
  // Written, but not known to be on disk.
  bool unsynced() const { return unsynced_; }
  // Why it was refused or not written, or the fault a save that wrote met;
  // empty otherwise.
  const message& failure() const { return failure_; }
  // What a document says of the target as read: why it could not be read,
  // or what of it was lost.
  message read_reason() const;

  // The exit status of the run: 1 when the result did not go in, or went in
  // but is not known to be on disk, 3 when it did but the target (or,
  // where `others_whole` is false, another file) was read only in part,
  // else 0.
  int status(bool others_whole = true) const;

 private:
  void take_file();
  message why_refused() const;
  void say_refused();
  void leave_as_is();
  int keep_damaged(std::string& failed_path);
  bool take_appeared(const rebase_book& rebase, score_book& book,
                     target_kind& taken_kind, bool& holds_it, message& refusal);
  bool unchanged(const score_book& result) const;
  void end_save(platform::replace_result result, int error, int restore_error,
                const std::string& failed_path, const message& refusal);

  run& run_;
  const std::string& path_;
  const target* first_;
  platform::target_options options_;
  std::unique_ptr<platform::score_target> file_;  // none for a dry run
  platform::target_state state_ = platform::target_state::cannot_open;
  target_kind kind_ = target_kind::refused;
  file_read read_;
  score_book book_{};
  score_book result_{};
  score_file_bytes bytes_{};
  platform::file_version version_;  // of a file read
  platform::target_route route_;
  message failure_;
  bool held_ = false;  // the lock
  bool delivered_ = false;
  bool written_ = false;
  bool changed_ = false;
  bool unsynced_ = false;
};

// The name of the copy a damaged target is kept as, beside it: the `n`th
// name tried for the copy of the file `name`, from 0: NAME.bak,
// then NAME.bak.1, NAME.bak.2, ..., the first that is free being taken; ""
// past the last one tried. `name` may be a path: the copy's is beside it.
std::string backup_name(const std::string& name, int n);

#endif
