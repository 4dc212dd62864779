// Writing a file in place, for when a rename would change what it is: the
// same inode gets the new bytes at offset 0 and is cut to their length.
// Only what putting the old file back needs is kept: its length and as many
// of its first bytes as the new bytes cover, for a pwrite at 0 leaves the
// rest as it was.
#ifndef TARVO_PLATFORM_IN_PLACE_H
#define TARVO_PLATFORM_IN_PLACE_H

#include <sys/types.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace platform {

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
  // syncs it. Where a step fails the old bytes are put back and its errno
  // returned; a file longer than `bytes` is cut only once they are synced,
  // and then is new whatever follows.
  int write(std::span<const std::uint8_t> bytes);

  // The file open for writing, once open() succeeded.
  int fd() const { return fd_; }

 private:
  int reopen(int flags) const;
  void put_back(int fd) const;

  int read_fd_ = -1;
  int dir_fd_ = -1;
  std::string name_;
  int fd_ = -1;
  off_t old_size_ = 0;
  std::vector<std::uint8_t> head_;
};

}  // namespace platform

#endif
