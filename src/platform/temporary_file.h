// The new file of a replacement, made in the target's directory: unnamed
// (O_TMPFILE) where the file system allows it, so that a process killed
// while writing it leaves nothing behind; a hidden named file where not.
#ifndef TARVO_PLATFORM_TEMPORARY_FILE_H
#define TARVO_PLATFORM_TEMPORARY_FILE_H

#include <sys/types.h>

#include <functional>
#include <string>

namespace platform {

class temporary_file {
 public:
  temporary_file() = default;
  temporary_file(const temporary_file&) = delete;
  temporary_file& operator=(const temporary_file&) = delete;
  // Removes the file unless it was put in place.
  ~temporary_file();

  // Opens it for writing in the directory, with `mode` (less the umask, as
  // for any new file); 0 or the errno.
  int create(int dir_fd, mode_t mode);
  int fd() const { return fd_; }

  // Gives it `name` in the directory: in place of what has it with
  // `replace`, or, without, only where nothing has it (EEXIST). The
  // descriptor is closed afterwards; 0 or the errno of the rename or link,
  // which leaves nothing behind. `last_check` runs just before the rename
  // or link (for an unnamed file, once it has its hidden name); what it
  // returns other than 0 stops it there and is returned.
  int put_as(const std::string& name, bool replace,
             const std::function<int()>& last_check = {});

 private:
  int link_hidden();
  void close_fd();

  int dir_fd_ = -1;
  int fd_ = -1;
  std::string name_;  // its hidden name while it has one
};

}  // namespace platform

#endif
