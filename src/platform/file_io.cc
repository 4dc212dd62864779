#include "platform/file_io.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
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

// The signals that end a run from the terminal or the system wait while a
// file is being replaced, so that the save can clean up and leave the old
// file before the process ends by them. Signals that are ignored are left
// out: they would not have ended it.
class held_signals {
 public:
  held_signals() {
    sigemptyset(&held_);
    sigemptyset(&watched_);
    for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
      struct sigaction action {};
      if (sigaction(sig, nullptr, &action) == 0 &&
          action.sa_handler != SIG_IGN)  // NOLINT(cert-err33-c)
        sigaddset(&watched_, sig);
      sigaddset(&held_, sig);
    }
    blocked_ = sigprocmask(SIG_BLOCK, &held_, &before_) == 0;
  }
  held_signals(const held_signals&) = delete;
  held_signals& operator=(const held_signals&) = delete;
  // A signal that came meanwhile ends the process here.
  ~held_signals() {
    if (blocked_) (void)sigprocmask(SIG_SETMASK, &before_, nullptr);
  }

  // True when one of them has come.
  bool pending() const {
    sigset_t pending;
    if (sigpending(&pending) != 0) return false;
    for (const int sig : {SIGINT, SIGTERM, SIGHUP})
      if (sigismember(&watched_, sig) == 1 && sigismember(&pending, sig) == 1)
        return true;
    return false;
  }

 private:
  sigset_t held_;
  sigset_t watched_;
  sigset_t before_;
  bool blocked_ = false;
};

mode_t current_umask() {
  const mode_t mask = umask(0);
  umask(mask);
  return mask;
}

int write_all(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t n =
        retry([&] { return write(fd, bytes.data(), bytes.size()); });
    if (n < 0) return errno;
    if (n == 0) return EIO;
    bytes = bytes.subspan(static_cast<std::size_t>(n));
  }
  return 0;
}

int read_all(int fd, std::vector<std::uint8_t>& bytes) {
  bytes.clear();
  std::uint8_t chunk[65536];
  for (;;) {
    const ssize_t n = retry([&] {
      return pread(fd, chunk, sizeof chunk, static_cast<off_t>(bytes.size()));
    });
    if (n < 0) return errno;
    if (n == 0) return 0;
    bytes.insert(bytes.end(), chunk, chunk + n);
  }
}

int sync_file(int fd) {
  return retry([&] { return fsync(fd); }) == 0 ? 0 : errno;
}

// Makes a new name in the directory durable. The file is complete and in
// place whether or not this succeeds, so its failure is not the write's.
void sync_directory(const std::string& directory) {
  const int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd == -1) return;
  (void)fsync(fd);
  (void)close(fd);
}

// close is not retried: on Linux the descriptor is gone either way.
int close_file(int fd) { return close(fd) == 0 ? 0 : errno; }

// Returned when the new file cannot be given the target's owner or group.
constexpr int owner_refused = -1;

int write_temporary(int fd, std::span<const std::uint8_t> bytes,
                    const struct stat* old) {
  int error = write_all(fd, bytes);
  // fchown before fchmod: changing the owner clears set-user-ID bits.
  if (error == 0 && old != nullptr && fchown(fd, old->st_uid, old->st_gid) != 0)
    error = errno == EPERM || errno == EINVAL ? owner_refused : errno;
  const mode_t mode =
      old != nullptr ? old->st_mode & 07777 : 0666 & ~current_umask();
  if (error == 0 && fchmod(fd, mode) != 0) error = errno;
  if (error == 0) error = sync_file(fd);
  const int closed = close_file(fd);
  return error != 0 ? error : closed;
}

// Puts `bytes` at offset 0 and cuts the file to them; 0 or the errno.
int put_in_place(int fd, std::span<const std::uint8_t> bytes) {
  const ssize_t n =
      retry([&] { return pwrite(fd, bytes.data(), bytes.size(), 0); });
  if (n < 0) return errno;
  if (static_cast<std::size_t>(n) != bytes.size()) return EIO;
  if (ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) return errno;
  return sync_file(fd);
}

int write_in_place(const std::string& target,
                   std::span<const std::uint8_t> bytes,
                   const held_signals& signals) {
  const int fd =
      retry([&] { return open(target.c_str(), O_RDWR | O_CLOEXEC); });
  if (fd == -1) return errno;
  std::vector<std::uint8_t> old;
  int error = read_all(fd, old);
  if (error == 0 && signals.pending()) error = EINTR;
  if (error == 0) {
    error = put_in_place(fd, bytes);
    if (error != 0) (void)put_in_place(fd, old);
  }
  const int closed = close_file(fd);
  if (error != 0 || closed == 0) return error;
  // A failure reported is the old file, though the descriptor is gone.
  const int again =
      retry([&] { return open(target.c_str(), O_WRONLY | O_CLOEXEC); });
  if (again != -1) {
    (void)put_in_place(again, old);
    (void)close(again);
  }
  return closed;
}

int replace_by_rename(const std::string& target,
                      std::span<const std::uint8_t> bytes,
                      const struct stat* old, const held_signals& signals) {
  const std::string directory = directory_of(target);
  std::string temporary = directory + "/.tarvo-XXXXXX";
  const int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd == -1) {
    // A file that may be written in a directory that may not.
    if (old != nullptr && (errno == EACCES || errno == EPERM))
      return write_in_place(target, bytes, signals);
    return errno;
  }
  int error = write_temporary(fd, bytes, old);
  if (error == 0 && signals.pending()) error = EINTR;
  if (error == 0 && rename(temporary.c_str(), target.c_str()) != 0)
    error = errno;
  if (error != 0) {
    (void)unlink(temporary.c_str());
    return error == owner_refused ? write_in_place(target, bytes, signals)
                                  : error;
  }
  sync_directory(directory);
  return 0;
}

}  // namespace

std::optional<file_id> identify_file(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return std::nullopt;
  return file_id{st.st_dev, st.st_ino};
}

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

int read_file_prefix(const std::string& path, std::span<std::uint8_t> buffer,
                     std::size_t& length) {
  length = 0;
  const int fd =
      retry([&] { return open(path.c_str(), O_RDONLY | O_CLOEXEC); });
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

int replace_file(const std::string& path, std::span<const std::uint8_t> bytes) {
  const held_signals signals;
  std::string target;
  if (!resolve_links(path, target)) return ELOOP;
  struct stat st;
  if (stat(target.c_str(), &st) != 0) {
    if (errno != ENOENT) return errno;
    return replace_by_rename(target, bytes, nullptr, signals);
  }
  if (!S_ISREG(st.st_mode)) return EPERM;
  // A rename would leave the other names with the old file.
  if (st.st_nlink > 1) return write_in_place(target, bytes, signals);
  return replace_by_rename(target, bytes, &st, signals);
}

int keep_copy(const std::string& path, std::string& copy_path) {
  const held_signals signals;
  std::string target;
  if (!resolve_links(path, target)) return ELOOP;
  const int in =
      retry([&] { return open(target.c_str(), O_RDONLY | O_CLOEXEC); });
  if (in == -1) return errno;
  std::vector<std::uint8_t> bytes;
  struct stat st;
  int error = fstat(in, &st) == 0 ? read_all(in, bytes) : errno;
  (void)close(in);
  if (error != 0) return error;
  int out = -1;
  for (int n = 0; out == -1; ++n) {
    copy_path = target + ".bak";
    if (n > 0) copy_path.append(".").append(std::to_string(n));
    out = retry([&] {
      return open(copy_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                  0600);
    });
    if (out == -1 && (errno != EEXIST || n == 9999)) return errno;
  }
  error = write_all(out, bytes);
  if (error == 0 && fchmod(out, st.st_mode & 07777) != 0) error = errno;
  if (error == 0) error = sync_file(out);
  const int closed = close_file(out);
  if (error == 0) error = closed;
  if (error == 0 && signals.pending()) error = EINTR;
  if (error != 0) {
    (void)unlink(copy_path.c_str());
    return error;
  }
  sync_directory(directory_of(copy_path));
  return 0;
}

}  // namespace platform
