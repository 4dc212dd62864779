/*
 * Words the reason lines of a run and puts them on `err`, each opening with "tarvo: ". Lines about
 * a file go through note_about, which keeps them in order with `out`. For a file read, note_read
 * asks read_reason for the message, which turns to loss_reason when the file is damaged, and
 * prints nothing when the message is empty.
 */
#include "output/notes.h"

#include "output/offered_command.h"
#include "score/read_loss.h"
#include "text/system_error.h"

console& note_start(console& err) { return err.put("tarvo: "); }

// Only appends to `err`'s buffer; the line reaches the stream when the caller writes it out, as
// note_about does.
console& put_note(console& err, const message& what) {
  return note_start(err).put(what).put("\n");
}

console& put_note(console& err, const std::string& path, const message& what) {
  return note_start(err).put_raw_path(path).put(": ").put(what).put("\n");
}

// Takes the error number as an argument because errno does not survive the call: write_through,
// reached by note_about, sets it to 0.
void note_failure(console& out, console& err, const std::string& path,
                  int error) {
  note_about(out, err, path, system_reason(error));
}

void note_copy_kept(console& out, console& err, const std::string& path,
                    const std::string& copy) {
  // TRANSLATORS: a damaged file is rewritten; its old bytes were copied
  // first to the file named.
  note_about(out, err, path,
             tr("damaged, so the original file is kept as {copy}")
                 .with_path("copy", copy));
}

// `out` is flushed first, so that where both streams share a terminal the note follows the lines
// it refers to. While `out` is held that step does nothing and the note is written ahead of the
// held lines.
void note_about(console& out, console& err, const std::string& path,
                const message& text) {
  out.write_through();
  put_note(err, path, text).write_out();
}

message lock_wait_over(int wait_seconds) {
  if (wait_seconds == 0)
    return tr(
        "another write (merge, import or edit) or a read holds the lock, "
        "and --wait=0 does not wait, so nothing was written");
  // TRANSLATORS: --wait=SECONDS ran out while another run held the lock.
  return tr(
      "waited, but the other write did not end, so nothing was "
      "written");
}

namespace {

// Names as much of the holder as is known, from least to most; pid 0 stands for an unknown holder.
// With pid 812, uid 1000 and no user name, the text ends in "(process 812, user 1000)".
message waiting_text(const platform::lock_holder& holder) {
  // TRANSLATORS: another run or program holds the lock of the file.
  if (holder.pid == 0)
    return tr(
        "waiting for another write (merge, import or edit) or a "
        "read to release the lock");
  // Tested before the empty name, since the branch for that prints the uid, which must be known by
  // then.
  if (!holder.uid_known)
    return tr("waiting for another write (merge, import or edit) or a "
              "read to release the lock (process {pid})")
        .with("pid", holder.pid);
  if (holder.user.empty())
    return tr("waiting for another write (merge, import or edit) or a "
              "read to release the lock (process {pid}, user {user})")
        .with("pid", holder.pid)
        .with("user", std::to_string(holder.uid));
  return tr("waiting for another write (merge, import or edit) or a "
            "read to release the lock (process {pid}, user {user})")
      .with("pid", holder.pid)
      .with_path("user", holder.user);
}

}  // namespace

void note_waiting(console& out, console& err, const std::string& path,
                  const platform::lock_holder& holder) {
  note_about(out, err, path, waiting_text(holder));
}

message loss_reason(const std::string& path, const read_extent& extent,
                    bool merged, text_form form) {
  if (merged)
    return tr("{loss}; merged as far as read").with("loss", read_loss(extent));
  // There may be no command to offer for this path; the text then names the option and the path
  // separately. Either text still needs its {loss}, filled by the last call of the chain.
  const std::optional<std::string> command =
      offered_command("-mt", {path}, form);
  // TRANSLATORS: {command} is "tarvo -mt FILE".
  return (command ? tr("{loss}; not shown: {command} shows what can be read")
                        .with_path("command", *command)
                  : tr("{loss}; not shown: -mt with {path} alone shows what "
                       "can be read")
                        .with_path("path", path))
      .with("loss", read_loss(extent));
}

// An empty message means there is nothing to explain. Statuses other than cannot_open get a reason
// only when the read was damaged.
message read_reason(const std::string& path, const file_read& read, bool merged,
                    text_form form) {
  if (read.status == load_status::cannot_open) return system_reason(read.error);
  if (read.damaged()) return loss_reason(path, read.extent, merged, form);
  return {};
}

void note_read(console& out, console& err, const std::string& path,
               const file_read& read, bool merged) {
  // The form is that of `err`, where the offered command will be printed, not that of `out`.
  const message reason = read_reason(path, read, merged, err.form());
  if (!reason.empty()) note_about(out, err, path, reason);
}
