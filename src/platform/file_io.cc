#include "platform/file_io.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>
#include <vector>

namespace platform {

namespace {

// Retries a call that a signal interrupted.
template <typename F>
auto retry(F call) {
  for (;;) {
    auto r = call();
    if (r != -1 || errno != EINTR) return r;
  }
}

}  // namespace

std::string directory_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool resolve_links(std::string path, std::string& resolved) {
  for (int hops = 0; hops < 40; ++hops) {
    std::vector<char> target(PATH_MAX + 1);
    const ssize_t n = readlink(path.c_str(), target.data(), target.size());
    if (n == -1) {
      if (errno != EINVAL && errno != ENOENT) return false;
      resolved = path;
      return true;
    }
    if (static_cast<std::size_t>(n) == target.size()) return false;
    std::string next(target.data(), static_cast<std::size_t>(n));
    if (next.front() != '/' && path.find('/') != std::string::npos)
      next = directory_of(path).append("/").append(next);
    path = std::move(next);
  }
  return false;
}

namespace {

mode_t current_umask() {
  const mode_t mask = umask(0);
  umask(mask);
  return mask;
}

// The permission bits the new file gets; false when the target exists but is
// not a regular file, or cannot be looked at.
bool target_mode(const std::string& path, mode_t& mode) {
  struct stat st;
  if (stat(path.c_str(), &st) == 0) {
    mode = st.st_mode & 07777;
    return S_ISREG(st.st_mode);
  }
  if (errno != ENOENT) return false;
  mode = 0666 & ~current_umask();
  return true;
}

bool write_all(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t n =
        retry([&] { return write(fd, bytes.data(), bytes.size()); });
    if (n <= 0) return false;
    bytes = bytes.subspan(static_cast<std::size_t>(n));
  }
  return true;
}

// Makes the rename durable. The new file is complete and in place whether or
// not this succeeds, so its failure is not the write's.
void sync_directory(const std::string& directory) {
  const int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd == -1) return;
  (void)fsync(fd);
  (void)close(fd);
}

bool write_temporary(int fd, std::span<const std::uint8_t> bytes, mode_t mode) {
  const bool written = write_all(fd, bytes) && fchmod(fd, mode) == 0 &&
                       retry([&] { return fsync(fd); }) == 0;
  // close is not retried: on Linux the descriptor is gone either way.
  const bool closed = close(fd) == 0;
  return written && closed;
}

}  // namespace

read_result read_file_prefix(const std::string& path,
                             std::span<std::uint8_t> buffer,
                             std::size_t& length) {
  length = 0;
  const int fd =
      retry([&] { return open(path.c_str(), O_RDONLY | O_CLOEXEC); });
  if (fd == -1)
    return errno == ENOENT ? read_result::not_found : read_result::failed;
  bool ok = true;
  while (length < buffer.size()) {
    const ssize_t n = retry([&] {
      return read(fd, buffer.data() + length, buffer.size() - length);
    });
    if (n < 0) ok = false;
    if (n <= 0) break;
    length += static_cast<std::size_t>(n);
  }
  if (close(fd) != 0) ok = false;
  return ok ? read_result::ok : read_result::failed;
}

bool replace_file(const std::string& path,
                  std::span<const std::uint8_t> bytes) {
  std::string target;
  mode_t mode = 0;
  if (!resolve_links(path, target) || !target_mode(target, mode)) return false;
  const std::string directory = directory_of(target);
  std::string temporary = directory + "/.tarvo-XXXXXX";
  const int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd == -1) return false;
  if (!write_temporary(fd, bytes, mode) ||
      rename(temporary.c_str(), target.c_str()) != 0) {
    (void)unlink(temporary.c_str());
    return false;
  }
  sync_directory(directory);
  return true;
}

}  // namespace platform
