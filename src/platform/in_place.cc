#include "platform/in_place.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "platform/io_calls.h"
#include "platform/target_path.h"

namespace platform {

int in_place_writer::reopen(int flags) const {
  return reopen_file(read_fd_, dir_fd_, name_, flags);
}

in_place_writer::~in_place_writer() {
  if (fd_ != -1) (void)close(fd_);
}

int in_place_writer::open(int read_fd, int dir_fd, const std::string& name,
                          std::size_t length) {
  read_fd_ = read_fd;
  dir_fd_ = dir_fd;
  name_ = name;
  fd_ = reopen(O_RDWR | O_NOCTTY);
  if (fd_ == -1) return errno;
  struct stat st {};
  if (fstat(fd_, &st) != 0) return errno;
  old_size_ = st.st_size;
  head_.resize(std::min(length, static_cast<std::size_t>(st.st_size)));
  std::size_t got = 0;
  const int error = pread_full(fd_, head_, 0, got);
  head_.resize(got);
  return error;
}

void in_place_writer::put_back(int fd) const {
  (void)pwrite_all(fd, head_, 0);
  // Best effort like the lines around it; g++ takes no cast to void for
  // a result the fortified headers ask to be used.
  [[maybe_unused]] const int cut = ftruncate(fd, old_size_);
  (void)sync_file(fd);
}

int in_place_writer::write(std::span<const std::uint8_t> bytes) {
  const auto length = static_cast<off_t>(bytes.size());
  const bool longer = old_size_ > length;
  int error = pwrite_all(fd_, bytes, 0);
  // Until the cut, the old tail is untouched and the head puts it back.
  if (error == 0 && longer) error = sync_file(fd_);
  if (error == 0 && ftruncate(fd_, length) != 0) error = errno;
  const bool cut = error == 0 && longer;
  if (error == 0) error = sync_file(fd_);
  if (cut) error = 0;  // what was cut away is gone: the new file stays
  if (error != 0) {
    put_back(fd_);
    return error;
  }
  const int closed = close_file(fd_);
  fd_ = -1;
  if (closed == 0 || cut) return 0;
  // A failure reported is the old file, though the descriptor is gone.
  const int again = reopen(O_WRONLY | O_NOCTTY);
  if (again != -1) {
    put_back(again);
    (void)close(again);
  }
  return closed;
}

}  // namespace platform
