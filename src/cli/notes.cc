/*
 * Writes one-line notices about a file to the error console and makes two messages that carry no
 * path of their own. Each note first calls write_through() on out, so that earlier output comes
 * before the notice, then builds "tarvo: PATH: TEXT" on err and ends with write_out(). note_about
 * takes any finished message, such as the two made here.
 */
#include "cli/notes.h"

#include "edit/shell_word.h"
#include "score/read_loss.h"
#include "text/system_error.h"

void note_failure(console& out, console& err, const std::string& path,
                  int error) {
  out.write_through();
  err.put("tarvo: ").put_raw_path(path).put(": ");
  // The system's text is already looked up in err's language, so it is wrapped as untranslated
  // instead of going through tr().
  err.put(untranslated(std::string(system_error_text(error, err.lang()))));
  err.put("\n").write_out();
}

// The notice states the copy as a fact, so call this only once the copy exists.
void note_copy_kept(console& out, console& err, const std::string& path,
                    const std::string& copy) {
  out.write_through();
  err.put("tarvo: ").put_raw_path(path).put(": ");
  // TRANSLATORS: a damaged file is rewritten; its old bytes were copied
  // first to the file named.
  err.put(tr("damaged, so the original file is kept as {copy}")
              .with_path("copy", copy));
  err.put("\n").write_out();
}

// The line end is added here, so text should bring none.
void note_about(console& out, console& err, const std::string& path,
                const message& text) {
  out.write_through();
  err.put("tarvo: ")
      .put_raw_path(path)
      .put(": ")
      .put(text)
      .put("\n")
      .write_out();
}

message lock_wait_over() {
  // TRANSLATORS: --wait=SECONDS ran out while another run held the lock.
  return tr(
      "waited, but the other write did not end, so nothing was "
      "written");
}

// Names the lock's holder as far as it is known. A pid of 0 means no known process, and the uid is
// then not looked at. Without a user name the number stands in: pid 412 and uid 1000 give
// "(process 412, user 1000)".
void note_waiting(console& out, console& err, const std::string& path,
                  const platform::lock_holder& holder) {
  out.write_through();
  err.put("tarvo: ").put_raw_path(path).put(": ");
  // TRANSLATORS: another run or program holds the lock of the file.
  if (holder.pid == 0)
    err.put(
        tr("waiting for another write (merge, import or edit) or a "
           "read to release the lock"));
  else if (!holder.uid_known)
    err.put(tr("waiting for another write (merge, import or edit) or a "
               "read to release the lock (process {pid})")
                .with("pid", holder.pid));
  else if (holder.user.empty())
    err.put(tr("waiting for another write (merge, import or edit) or a "
               "read to release the lock (process {pid}, user {user})")
                .with("pid", holder.pid)
                .with("user", std::to_string(holder.uid)));
  else
    err.put(tr("waiting for another write (merge, import or edit) or a "
               "read to release the lock (process {pid}, user {user})")
                .with("pid", holder.pid)
                .with_path("user", holder.user));
  err.put("\n").write_out();
}

// When nothing was merged, the reason offers a command to run. Its -mt makes it a dry run, which
// prints what can be read and leaves the file unwritten; shell_path fits the path for a shell.
message loss_reason(const std::string& path, const read_extent& extent,
                    bool merged) {
  if (merged)
    return tr("{loss}; merged as far as read").with("loss", read_loss(extent));
  // TRANSLATORS: {command} is "tarvo -mt FILE".
  return tr("{loss}; not shown: {command} shows what can be read")
      .with("loss", read_loss(extent))
      .with_path("command", "tarvo -mt " + shell_path(path));
}
