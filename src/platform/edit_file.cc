#include "platform/edit_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <new>

namespace platform {

namespace {

constexpr std::string_view edit_suffix = ".json";

template <typename F>
auto retry(F call) {
  for (;;) {
    auto r = call();
    if (r != -1 || errno != EINTR) return r;
  }
}

int write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n =
        retry([&] { return write(fd, bytes.data(), bytes.size()); });
    if (n < 0) return errno;
    if (n == 0) return EIO;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

// A regular file of this user that not everyone may write. Another user
// cannot make a file this user owns; an editor may leave the group bits
// its umask gives.
bool is_private(const struct stat& st) {
  return S_ISREG(st.st_mode) && st.st_uid == geteuid() &&
         (st.st_mode & S_IWOTH) == 0;
}

// A directory where no one else can rename, remove or add names: this
// user's or root's, and writable by others only with the sticky bit (which
// also keeps the editor from following their symbolic links there).
bool is_own_directory(const struct stat& st) {
  return S_ISDIR(st.st_mode) && (st.st_uid == geteuid() || st.st_uid == 0) &&
         ((st.st_mode & (S_IWGRP | S_IWOTH)) == 0 ||
          (st.st_mode & S_ISVTX) != 0);
}

// Memory that runs out is ENOMEM, as a read's own failure is its errno.
int read_bounded(int fd, std::size_t limit, std::string& text, bool& too_big) {
  try {
    char chunk[65536];
    for (;;) {
      const ssize_t n = retry([&] { return read(fd, chunk, sizeof chunk); });
      if (n < 0) return errno;
      if (n == 0) return 0;
      const auto got = static_cast<std::size_t>(n);
      if (text.size() + got > limit) {
        text.append(chunk, limit - text.size());
        too_big = true;
        return 0;
      }
      text.append(chunk, got);
    }
  } catch (const std::bad_alloc&) {
    return ENOMEM;
  }
}

}  // namespace

std::string temporary_directory() {
  // NOLINTNEXTLINE(concurrency-mt-unsafe): read before any thread starts
  const char* dir = std::getenv("TMPDIR");
  struct stat st;
  if (dir != nullptr && dir[0] == '/' && stat(dir, &st) == 0 &&
      is_own_directory(st))
    return dir;
  return "/tmp";
}

int create_edit_file(std::string_view text, std::string& path) {
  path = temporary_directory();
  if (path.back() != '/') path.push_back('/');
  path.append("tarvo-edit-XXXXXX").append(edit_suffix);
  // mkostemps opens with O_CREAT | O_EXCL and mode 0600, whatever the umask.
  const int fd =
      mkostemps(path.data(), static_cast<int>(edit_suffix.size()), O_CLOEXEC);
  if (fd == -1) return errno;
  int error = write_all(fd, text);
  if (error == 0 && fsync(fd) != 0) error = errno;
  if (close(fd) != 0 && error == 0) error = errno;
  if (error != 0) (void)unlink(path.c_str());
  return error;
}

int read_edit_file(const std::string& path, std::size_t limit,
                   std::string& text, bool& too_big) {
  text.clear();
  too_big = false;
  // Non-blocking, so that a FIFO put under the name cannot stall the run.
  const int fd = retry([&] {
    return open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  });
  if (fd == -1) return errno == ELOOP ? EPERM : errno;
  struct stat st;
  int error = fstat(fd, &st) == 0 ? 0 : errno;
  if (error == 0 && !is_private(st)) error = EPERM;
  if (error == 0) error = read_bounded(fd, limit, text, too_big);
  (void)close(fd);
  return error;
}

int remove_edit_file(const std::string& path) {
  return unlink(path.c_str()) == 0 ? 0 : errno;
}

}  // namespace platform
