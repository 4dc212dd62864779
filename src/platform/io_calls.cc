/*
 * Turns the -1 and errno of file calls into a returned errno value, and loops over partial
 * transfers at offsets of its own, so that the descriptor's file offset stays put.
 */
#include "platform/io_calls.h"

#include <fcntl.h>
#include <unistd.h>

namespace platform {

int pwrite_all(int fd, std::span<const std::uint8_t> bytes, off_t offset) {
  while (!bytes.empty()) {
    const ssize_t n =
        retry([&] { return pwrite(fd, bytes.data(), bytes.size(), offset); });
    if (n < 0) return errno;
    // No errno comes with a write of nothing, and trying again could loop for ever.
    if (n == 0) return EIO;
    bytes = bytes.subspan(static_cast<std::size_t>(n));
    offset += n;
  }
  return 0;
}

int pread_full(int fd, std::span<std::uint8_t> buffer, off_t offset,
               std::size_t& length) {
  length = 0;
  while (length < buffer.size()) {
    const ssize_t n = retry([&] {
      return pread(fd, buffer.data() + length, buffer.size() - length,
                   offset + static_cast<off_t>(length));
    });
    if (n < 0) return errno;
    // A 10-byte file read into 16 bytes ends here, with length 10 and result 0.
    if (n == 0) break;
    length += static_cast<std::size_t>(n);
  }
  return 0;
}

int sync_file(int fd) {
  return retry([&] { return fsync(fd); }) == 0 ? 0 : errno;
}

int sync_directory(int dir_fd) {
  const int fd = retry(
      [&] { return openat(dir_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
  if (fd == -1) return errno;
  const int error = sync_file(fd);
  (void)close(fd);
  return error;
}

int close_file(int fd) { return close(fd) == 0 ? 0 : errno; }

}  // namespace platform
