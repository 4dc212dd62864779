#include "app/notes.h"

#include <cstring>

void note_failure(console& out, console& err, const std::string& path,
                  int error) {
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
  err.put("tarvo: ").put_path(path).put(": ").put(text).put("\n").write_out();
}

void note_waiting(console& out, console& err, const std::string& path,
                  const platform::lock_holder& holder) {
  out.write_through();
  err.put("tarvo: ").put_path(path).put(": ").put(texts::waiting_for_lock);
  if (holder.pid != 0) {
    err.put(texts::lock_holder_process).put(std::to_string(holder.pid));
    if (holder.uid_known) {
      err.put(texts::lock_holder_user);
      if (holder.user.empty())
        err.put(std::to_string(holder.uid));
      else
        err.put_raw_path(holder.user);
    }
    err.put(texts::lock_holder_end);
  }
  err.put("\n").write_out();
}
