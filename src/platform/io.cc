#include "platform/io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace platform {

namespace {

bool same_file(int a, int b) {
  struct stat sa {};
  struct stat sb {};
  return fstat(a, &sa) == 0 && fstat(b, &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

}  // namespace

int write_all(int fd, std::span<const std::uint8_t> bytes, off_t offset) {
  while (!bytes.empty()) {
    const ssize_t n = retry([&] {
      return offset == -1 ? write(fd, bytes.data(), bytes.size())
                          : pwrite(fd, bytes.data(), bytes.size(), offset);
    });
    if (n < 0) return errno;
    if (n == 0) return EIO;
    bytes = bytes.subspan(static_cast<std::size_t>(n));
    if (offset != -1) offset += n;
  }
  return 0;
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

int reopen_file(int fd, int dir_fd, const std::string& name, int flags) {
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  const int again =
      retry([&] { return ::open(path.c_str(), flags | O_CLOEXEC); });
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

int read_file_prefix(const std::string& path, std::span<std::uint8_t> buffer,
                     std::size_t& length) {
  length = 0;
  const int fd =
      retry([&] { return open(path.c_str(), O_RDONLY | O_CLOEXEC); });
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

std::optional<file_id> identify_file(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return std::nullopt;
  return file_id{st.st_dev, st.st_ino};
}

}  // namespace platform
