#include "platform/temporary_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <ctime>

#include "platform/io_calls.h"

namespace platform {

namespace {

constexpr int name_tries = 100;

// ".tarvo-" and six letters or digits that differ from call to call.
std::string hidden_name() {
  static std::uint64_t state = 0;
  if (state == 0) {
    timespec t{};
    (void)clock_gettime(CLOCK_REALTIME, &t);
    state = static_cast<std::uint64_t>(t.tv_nsec) ^
            (static_cast<std::uint64_t>(t.tv_sec) << 20) ^
            (static_cast<std::uint64_t>(getpid()) << 40) ^ 0x9e3779b97f4a7c15U;
  }
  state = state * 6364136223846793005U + 1442695040888963407U;
  static constexpr char letters[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::string name = ".tarvo-";
  std::uint64_t bits = state >> 16;
  for (int i = 0; i < 6; ++i, bits /= 62) name += letters[bits % 62];
  return name;
}

std::string descriptor_path(int fd) {
  return "/proc/self/fd/" + std::to_string(fd);
}

}  // namespace

temporary_file::~temporary_file() {
  if (!name_.empty()) (void)unlinkat(dir_fd_, name_.c_str(), 0);
  close_fd();
}

void temporary_file::close_fd() {
  if (fd_ != -1) (void)close(fd_);
  fd_ = -1;
}

int temporary_file::create(int dir_fd, mode_t mode) {
  dir_fd_ = dir_fd;
  // An unnamed file is named through /proc/self/fd: without /proc (a chroot)
  // it could never be.
  if (faccessat(AT_FDCWD, "/proc/self/fd", F_OK, 0) == 0) {
    fd_ = retry([&] {
      return openat(dir_fd, ".", O_WRONLY | O_TMPFILE | O_CLOEXEC, mode);
    });
    if (fd_ != -1) return 0;
    // EOPNOTSUPP: the file system has no unnamed files; EISDIR: the kernel.
    if (errno != EOPNOTSUPP && errno != EISDIR) return errno;
  } else if (errno != ENOENT) {
    return errno;
  }
  for (int n = 0; n < name_tries; ++n) {
    std::string name = hidden_name();
    fd_ = retry([&] {
      return openat(dir_fd, name.c_str(),
                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    });
    if (fd_ != -1) {
      name_ = std::move(name);
      return 0;
    }
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

// An unnamed file gets a hidden name only now, just before its rename.
int temporary_file::link_hidden() {
  const std::string source = descriptor_path(fd_);
  for (int n = 0; n < name_tries; ++n) {
    std::string name = hidden_name();
    if (linkat(AT_FDCWD, source.c_str(), dir_fd_, name.c_str(),
               AT_SYMLINK_FOLLOW) == 0) {
      name_ = std::move(name);
      return 0;
    }
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

int temporary_file::put_as(const std::string& name, bool replace,
                           const std::function<int()>& last_check) {
  int error = 0;
  if (name_.empty()) {
    if (!replace) {
      if (last_check) error = last_check();
      if (error != 0) return error;
      // A link never replaces what has the name.
      error = linkat(AT_FDCWD, descriptor_path(fd_).c_str(), dir_fd_,
                     name.c_str(), AT_SYMLINK_FOLLOW) == 0
                  ? 0
                  : errno;
      close_fd();
      return error;
    }
    error = link_hidden();
    if (error != 0) return error;
  }
  if (last_check) error = last_check();
  if (error != 0) return error;  // the destructor removes it
  const unsigned flags = replace ? 0 : RENAME_NOREPLACE;
  if (renameat2(dir_fd_, name_.c_str(), dir_fd_, name.c_str(), flags) != 0) {
    // Where renameat2 has no flags, a link never replaces either.
    if (errno != EINVAL || replace) return errno;  // the destructor removes it
    if (linkat(dir_fd_, name_.c_str(), dir_fd_, name.c_str(), 0) != 0)
      return errno;
    (void)unlinkat(dir_fd_, name_.c_str(), 0);
  }
  name_.clear();
  close_fd();
  return 0;
}

}  // namespace platform
