// Replacing a file: the new file of a replacement, made in the target's
// directory and renamed over the name; the file written in place where a
// rename would change what it is; the copy kept beside a file before it is
// rewritten; and the attributes the new file is given.
#ifndef TARVO_PLATFORM_REPLACEMENT_H
#define TARVO_PLATFORM_REPLACEMENT_H

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace platform {

// The new file of a replacement, made in the target's directory: unnamed
// (O_TMPFILE) where the file system allows it, so that a process killed
// while writing it leaves nothing behind; a hidden named file where not.
class temporary_file {
 public:
  temporary_file() = default;
  temporary_file(const temporary_file&) = delete;
  temporary_file& operator=(const temporary_file&) = delete;
  // Removes the file unless it was put in place, trying again where that
  // fails.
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

// What a file written in place holds once in_place_writer::write is done.
enum class in_place_end {
  new_bytes,  // the new bytes (synced where `synced`)
  old_bytes,  // the old bytes: nothing written in the end
  neither,    // neither whole: a write cut short, and the old bytes could
              // not be put back
};

struct in_place_outcome {
  in_place_end holds = in_place_end::new_bytes;
  bool synced = true;  // the new bytes it holds are known to be on disk
  int error = 0;       // the first fault, 0 where none came
  int put_back = 0;    // why the old bytes could not be put back after it,
                       // 0 where they were, or could not be (cut away)
};

// Writing a file in place, for when a rename would change what it is: the
// same inode gets the new bytes at offset 0 and is cut to their length.
// Only what putting the old file back needs is kept: its length and as many
// of its first bytes as the new bytes cover, for a pwrite at 0 leaves the
// rest as it was.
class in_place_writer {
 public:
  in_place_writer() = default;
  in_place_writer(const in_place_writer&) = delete;
  in_place_writer& operator=(const in_place_writer&) = delete;
  ~in_place_writer();

  // Opens the file that `read_fd` reads for writing, with a fresh check of
  // access, and keeps its length and first `length` bytes; 0 or the errno.
  // Where /proc is missing, it is opened as `name` in the directory
  // `dir_fd`, where that is still the same file (ENOENT where not).
  int open(int read_fd, int dir_fd, const std::string& name,
           std::size_t length);

  // Writes `bytes` at 0 (the commit point), cuts the file to them and
  // syncs it. Where a step fails the old bytes are put back; a file longer
  // than `bytes` is cut only once they are synced, and then is new whatever
  // follows. Where the old bytes cannot be put back, or were cut away, the
  // new ones are written again and synced, so that the file is one or the
  // other whatever fails; what it holds in the end is told as it is.
  in_place_outcome write(std::span<const std::uint8_t> bytes);

  // The file open for writing, once open() succeeded.
  int fd() const { return fd_; }

 private:
  // What the file holds from offset 0, as far as the bytes written cover.
  enum class start { old_bytes, new_bytes, neither };

  int reopen(int flags) const;
  int put(std::span<const std::uint8_t> bytes, start which);
  int cut(off_t size);
  int sync();
  int close_written();
  int settle(std::span<const std::uint8_t> bytes, off_t size, start which);
  bool holds(start which, off_t size) const;

  int read_fd_ = -1;
  int dir_fd_ = -1;
  std::string name_;
  int fd_ = -1;
  off_t old_size_ = 0;
  std::vector<std::uint8_t> old_head_;
  // What the file holds now, as the calls that succeeded made it.
  start start_ = start::old_bytes;
  off_t size_ = 0;
  bool changed_ = false;      // anything written or cut
  bool sync_failed_ = false;  // since the last whole write
  bool synced_ = false;       // since the last change
};

// What a file is besides its bytes, given to the file that replaces it.

// Returned where the new file cannot be made what the old one is: then the
// old file is to be written in place.
inline constexpr int attributes_refused = -1;

// Gives the file at `to` the owner, group, permission bits and every
// extended attribute (ACLs included) of `from`, whose status is `old`, and
// none that `from` lacks. 0, attributes_refused or the errno.
int copy_attributes(int from, const struct stat& old, int to);

// The copy of a file kept beside it before it is rewritten.

// Copies the file that `fd` reads (its status `st`), in blocks and keeping
// its holes, to a new file in its directory under the first of `names` that
// is free (the `n`th from 0, until one is ""), with its owner, group, mode and
// extended attributes; where those cannot all be given (another user's
// file), with the file's group where it can be given and the file's bits
// for group and others, the group's bits cleared where it cannot (the copy
// is for its owner only where the file has an ACL); written and synced.
// `copy_path` gets the copy's path, also when making it failed, and stays empty
// when reading the file failed. 0 or the errno; a signal held meanwhile cancels
// it (EINTR), and a copy not made whole, or whose directory could not be
// synced after it, is removed, its removal tried again where it fails.
// The file is in the directory `dir_fd`; `reached` is the path it was
// reached by, which the copy's path is made from.
int copy_file_beside(int fd, const struct stat& st, int dir_fd,
                     const std::function<std::string(int n)>& names,
                     const std::string& reached, std::string& copy_path);

}  // namespace platform

#endif
