/*
 * Writes one-line notes to `err`, each starting with the program's name and the path it is about.
 * Every function that writes first sends `out` through to its file, so that a note comes after the
 * listing lines it belongs to, then writes its own line out at once. loss_reason only builds a
 * text and writes nothing.
 */
#include "app/notes.h"

#include <cstring>

#include "app/shell_word.h"
#include "score/read_loss.h"

void note_failure(console& out, console& err, const std::string& path,
                  int error) {
  // This sets errno to 0, so the error is passed in as a number taken earlier.
  out.write_through();
  err.put("tarvo: ").put_raw_path(path).put(": ").put(std::strerror(error));
  err.put("\n").write_out();
}

void note_copy_kept(console& out, console& err, const std::string& path,
                    const std::string& copy) {
  out.write_through();
  err.put("tarvo: ").put_raw_path(path).put(": ").put(texts::copy_kept_before);
  err.put(" ").put_raw_path(copy).put(" ").put(texts::copy_kept_after);
  err.put("\n").write_out();
}

void note_about(console& out, console& err, const std::string& path,
                const texts::sjis_text& text) {
  out.write_through();
  err.put("tarvo: ")
      .put_raw_path(path)
      .put(": ")
      .put(text)
      .put("\n")
      .write_out();
}

void note_waiting(console& out, console& err, const std::string& path,
                  const platform::lock_holder& holder) {
  out.write_through();
  err.put("tarvo: ").put_raw_path(path).put(": ").put(texts::waiting_for_lock);
  // A pid of 0 means that the holder is not known, and the note ends without naming one.
  if (holder.pid != 0) {
    err.put(texts::lock_holder_process).put(std::to_string(holder.pid));
    if (holder.uid_known) {
      err.put(texts::lock_holder_user);
      // A user without a name is shown by number.
      if (holder.user.empty())
        err.put(std::to_string(holder.uid));
      else
        err.put_raw_path(holder.user);
    }
    err.put(texts::lock_holder_end);
  }
  err.put("\n").write_out();
}

std::string loss_reason(const std::string& path, const read_extent& extent,
                        bool merged) {
  std::string text = read_loss(extent);
  // Nothing more is needed after a merge; otherwise the text goes on to quote the path as a shell
  // word inside a longer hint.
  if (merged) return text.append(texts::loss::merged_as_read);
  return text.append(texts::loss::not_shown)
      .append(shell_path(path))
      .append(texts::loss::shows_what_is_read);
}

void note_text(console& out, console& err, const std::string& path,
               const std::string& text) {
  out.write_through();
  // The text goes the way of a path, as it may contain one, like the text from loss_reason.
  err.put("tarvo: ").put_raw_path(path).put(": ").put_raw_path(text);
  err.put("\n").write_out();
}
