#include "platform/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/io_calls.h"

namespace platform {

std::optional<file_id> identify_file(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return std::nullopt;
  return file_id{st.st_dev, st.st_ino};
}

namespace {

// The name opened again where it still means the file `st` tells of; the
// descriptor, or -1 with errno set.
int open_same(const std::string& path, const struct stat& st) {
  const int fd = retry([&] {
    return open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  });
  if (fd == -1) return -1;
  struct stat now {};
  const int flags = fcntl(fd, F_GETFL);
  int error = fstat(fd, &now) == 0 && flags != -1 ? 0 : errno;
  if (error == 0 && (now.st_dev != st.st_dev || now.st_ino != st.st_ino))
    error = EPERM;
  if (error == 0 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) error = errno;
  if (error == 0) return fd;
  (void)close(fd);
  errno = error;
  return -1;
}

// Only a regular file or a pipe is opened for reading: opening a device can
// act (a terminal becomes the controlling one, a tape rewinds, a watchdog
// starts), and a name in a shared directory may lead to one another user
// planted. A FIFO is read as a slow source. The descriptor, or -1 with
// errno set.
int open_to_read(const std::string& path) {
  const int at = retry([&] { return open(path.c_str(), O_PATH | O_CLOEXEC); });
  if (at == -1) return -1;
  struct stat st {};
  int error = fstat(at, &st) == 0 ? 0 : errno;
  if (error == 0 && S_ISDIR(st.st_mode)) error = EISDIR;
  if (error == 0 && !S_ISREG(st.st_mode) && !S_ISFIFO(st.st_mode))
    error = EPERM;
  int fd = -1;
  if (error == 0) {
    const std::string again = "/proc/self/fd/" + std::to_string(at);
    fd = retry(
        [&] { return open(again.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC); });
    // Without /proc (a chroot), the name again, and it must be that file.
    if (fd == -1 && errno == ENOENT) fd = open_same(path, st);
    if (fd == -1) error = errno;
  }
  (void)close(at);
  errno = error;
  return error == 0 ? fd : -1;
}

}  // namespace

int read_file_prefix(const std::string& path, std::span<std::uint8_t> buffer,
                     std::size_t& length) {
  length = 0;
  const int fd = open_to_read(path);
  if (fd == -1) return errno;
  int error = 0;
  while (length < buffer.size()) {
    const ssize_t n = retry([&] {
      return read(fd, buffer.data() + length, buffer.size() - length);
    });
    if (n < 0) error = errno;
    if (n <= 0) break;
    length += static_cast<std::size_t>(n);
  }
  const int closed = close_file(fd);
  return error != 0 ? error : closed;
}

}  // namespace platform
