#include "platform/io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <string>
#include <string_view>

namespace platform {

namespace {

bool same_file(int a, int b) {
  struct stat sa {};
  struct stat sb {};
  return fstat(a, &sa) == 0 && fstat(b, &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

}  // namespace

int write_all(int fd, std::span<const std::uint8_t> bytes, off_t offset,
              std::size_t& written) {
  written = 0;
  while (!bytes.empty()) {
    const ssize_t n = retry([&] {
      return offset == -1 ? write(fd, bytes.data(), bytes.size())
                          : pwrite(fd, bytes.data(), bytes.size(), offset);
    });
    if (n < 0) return errno;
    if (n == 0) return EIO;
    bytes = bytes.subspan(static_cast<std::size_t>(n));
    written += static_cast<std::size_t>(n);
    if (offset != -1) offset += n;
  }
  return 0;
}

int write_all(int fd, std::span<const std::uint8_t> bytes, off_t offset) {
  std::size_t written = 0;
  return write_all(fd, bytes, offset, written);
}

int write_all(int fd, std::string_view bytes) {
  return write_all(
      fd, {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

int read_full(int fd, std::span<std::uint8_t> buffer, std::size_t& length,
              off_t offset) {
  length = 0;
  while (length < buffer.size()) {
    const ssize_t n = retry([&] {
      std::uint8_t* at = buffer.data() + length;
      const std::size_t left = buffer.size() - length;
      return offset == -1
                 ? read(fd, at, left)
                 : pread(fd, at, left, offset + static_cast<off_t>(length));
    });
    if (n < 0) return errno;
    if (n == 0) break;
    length += static_cast<std::size_t>(n);
  }
  return 0;
}

int read_bounded(int fd, std::size_t most, std::string& bytes) {
  // Memory that runs out is ENOMEM, as a read's own failure is its errno.
  try {
    bytes.clear();
    // Room for all of it at once: no byte is copied as it grows.
    bytes.reserve(most);
    std::size_t length = 0;
    while (length < most) {
      bytes.resize(std::min(most, std::max<std::size_t>(2 * length, 65536)));
      std::size_t got = 0;
      const int error =
          read_full(fd,
                    {reinterpret_cast<std::uint8_t*>(bytes.data()) + length,
                     bytes.size() - length},
                    got);
      length += got;
      if (error != 0) {
        bytes.clear();
        return error;
      }
      if (length < bytes.size()) break;  // the end
    }
    bytes.resize(length);
    return 0;
  } catch (const std::bad_alloc&) {
    bytes.clear();
    bytes.shrink_to_fit();
    return ENOMEM;
  }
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

bool cannot_sync_directory(int error) {
  return error == EACCES || error == EINVAL || error == EROFS ||
         error == EOPNOTSUPP;
}

int close_file(int fd) { return close(fd) == 0 ? 0 : errno; }

fd_path::fd_path(int fd) {
  constexpr std::string_view prefix = "/proc/self/fd/";
  char digits[12];
  int n = 0;
  auto value = static_cast<unsigned>(fd);
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0 && n < 11);
  std::size_t at = prefix.copy(text.data(), prefix.size());
  while (n > 0) text[at++] = digits[--n];
  text[at] = '\0';
}

int reopen_file(int fd, int dir_fd, const std::string& name, int flags) {
  const fd_path path(fd);
  const int again =
      retry([&] { return ::open(path.text.data(), flags | O_CLOEXEC); });
  if (again != -1 || errno != ENOENT) return again;
  const int named = retry([&] {
    return openat(dir_fd, name.c_str(),
                  flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  });
  if (named == -1 || same_file(named, fd)) return named;
  (void)close(named);
  errno = ENOENT;  // the name means another file now
  return -1;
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
    const fd_path again(at);
    fd = retry([&] {
      return open(again.text.data(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
    });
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
  const int error = read_full(fd, buffer, length);
  const int closed = close_file(fd);
  return error != 0 ? error : closed;
}

int read_document(const std::string& path, std::size_t most,
                  std::string& bytes) {
  if (path == "-") return read_bounded(STDIN_FILENO, most, bytes);
  const int fd = retry(
      [&] { return open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY); });
  if (fd == -1) return errno;
  const int error = read_bounded(fd, most, bytes);
  const int closed = close_file(fd);
  return error != 0 ? error : closed;
}

std::optional<file_id> identify_file(const char* path) {
  struct stat st;
  if (stat(path, &st) != 0) return std::nullopt;
  return file_id{st.st_dev, st.st_ino};
}

}  // namespace platform
