#include "platform/score_target.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <utility>
#include <vector>

#include "platform/file_attributes.h"
#include "platform/file_copy.h"
#include "platform/held_signals.h"
#include "platform/in_place.h"
#include "platform/io_calls.h"
#include "platform/target_lock.h"
#include "platform/target_path.h"
#include "platform/temporary_file.h"

namespace platform {

namespace {

// Another run may rename a new file over the name while this one waits for
// the old file's lock; then it starts over, but not for ever.
constexpr int max_restarts = 100;

constexpr int name_changed = -1;
constexpr int write_in_place = -2;  // a rename would change what the file is

// A signal held before the commit point cancels the save.
int signal_check() { return held_signal_pending() ? EINTR : 0; }

constexpr mode_t new_file_mode = 0666;  // less the umask or a default ACL

bool on_overlay(int fd) {
  struct statfs fs {};
  return fstatfs(fd, &fs) == 0 && fs.f_type == OVERLAYFS_SUPER_MAGIC;
}

bool same_file(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

void close_if_open(int& fd) {
  if (fd != -1) (void)close(fd);
  fd = -1;
}

class posix_score_target final : public score_target {
 public:
  posix_score_target(std::string path, target_options options)
      : path_(std::move(path)), options_(std::move(options)) {}
  posix_score_target(const posix_score_target&) = delete;
  posix_score_target& operator=(const posix_score_target&) = delete;
  ~posix_score_target() override { release(); }

  target_state take(std::span<std::uint8_t> prefix,
                    std::size_t& length) override;
  int error() const override { return error_; }
  target_route route() const override { return route_; }
  int digest(sha256_digest& digest) override;
  int writable() override;
  int copy_writable() override;
  int keep_copy(std::string& copy_path) override;
  replace_result replace(std::span<const std::uint8_t> bytes) override;
  void release() override {
    close_if_open(lock_fd_);
    close_if_open(fd_);
    close_if_open(place_.dir_fd);
  }

 private:
  enum class attempt { done, again };
  attempt try_take(lock_waiter& waiter, std::span<std::uint8_t> prefix,
                   std::size_t& length, target_state& state);
  attempt take_missing(target_state& state);
  int open_file();
  bool lock(lock_waiter& waiter, target_state& state);
  int writable_descriptor() const;
  // 0 while the name means the file read, name_changed or the errno.
  int check_name();
  // Notes how the open reached the place; false where `same_route` says it
  // leads elsewhere now.
  bool follow_route();
  replace_result checked(int error) {
    return error == name_changed ? replace_result::changed : fail(error);
  }
  replace_result fail(int error) {
    error_ = error;
    return replace_result::failed;
  }
  replace_result create(std::span<const std::uint8_t> bytes);
  // 0, write_in_place, name_changed or the errno.
  int by_rename(std::span<const std::uint8_t> bytes);
  int find_mount_point();
  replace_result in_place(std::span<const std::uint8_t> bytes);
  int follow_copy_up(int written_fd);

  std::string path_;
  target_options options_;
  target_place place_;
  int fd_ = -1;       // the file read, and locked; -1 when it was missing
  int lock_fd_ = -1;  // the file open for writing, where it may be
  struct stat read_ {};
  std::vector<std::uint8_t> head_;  // the first bytes read
  int missing_error_ = 0;  // why the directory of a missing file is not open
  int error_ = 0;
  target_route route_;
  bool told_unlocked_ = false;
  bool retake_ = false;       // a file took the missing target's name
  bool mount_point_ = false;  // the file read is mounted on its name
};

target_state posix_score_target::take(std::span<std::uint8_t> prefix,
                                      std::size_t& length) {
  length = 0;
  lock_waiter waiter(options_.wait_seconds, options_.on_wait);
  for (int restarts = 0; restarts <= max_restarts; ++restarts) {
    target_state state = target_state::cannot_open;
    if (try_take(waiter, prefix, length, state) == attempt::done) return state;
    close_if_open(lock_fd_);
    close_if_open(fd_);
    if (!retake_) close_if_open(place_.dir_fd);
  }
  error_ = EBUSY;
  return target_state::cannot_open;
}

// The file read, open for writing too, so that its lock is one only
// writers can take; -1 where it may not be written, or on overlayfs, where
// opening it so would copy it up (and part its hard links) before the run
// knows it will write. The open does not wait for a lease.
int posix_score_target::writable_descriptor() const {
  if (on_overlay(fd_)) return -1;
  return reopen_file(fd_, place_.dir_fd, place_.name,
                     O_RDWR | O_NONBLOCK | O_NOCTTY);
}

// True when the lock is held, or the file system has none to take.
bool posix_score_target::lock(lock_waiter& waiter, target_state& state) {
  lock_fd_ = writable_descriptor();
  switch (waiter.lock(fd_, lock_fd_)) {
    case lock_outcome::locked:
      return true;
    case lock_outcome::unsupported:
      if (!told_unlocked_ && options_.on_unlocked) options_.on_unlocked();
      told_unlocked_ = true;
      return true;
    case lock_outcome::timed_out:
      state = target_state::lock_timeout;
      return false;
    case lock_outcome::failed:
      error_ = errno;
      state = target_state::cannot_open;
      return false;
  }
  return false;
}

posix_score_target::attempt posix_score_target::try_take(
    lock_waiter& waiter, std::span<std::uint8_t> prefix, std::size_t& length,
    target_state& state) {
  const int opened = open_file();
  if (opened == route_changed ||
      ((opened == 0 || opened == ENOENT) && !follow_route())) {
    state = target_state::moved;
    return attempt::done;
  }
  if (opened == ENOENT) return take_missing(state);
  if (opened != 0) {
    error_ = opened;
    return attempt::done;
  }
  struct stat st {};
  if (fstat(fd_, &st) != 0) {
    error_ = errno;
    return attempt::done;
  }
  // Nothing is read from what is not a regular file.
  if (!S_ISREG(st.st_mode)) {
    error_ = S_ISDIR(st.st_mode) ? EISDIR : EPERM;
    state =
        options_.same_route ? target_state::moved : target_state::not_regular;
    return attempt::done;
  }
  if (!lock(waiter, state)) return attempt::done;
  // Another run may have put a new file in its place meanwhile.
  if (fstat(fd_, &read_) != 0) {
    error_ = errno;
    return attempt::done;
  }
  const int name = check_name();
  if (name == name_changed) return attempt::again;
  error_ = name != 0 ? name : find_mount_point();
  if (error_ != 0) return attempt::done;
  error_ = pread_full(fd_, prefix, 0, length);
  if (error_ == 0) state = target_state::read;
  head_.assign(prefix.begin(), prefix.begin() + static_cast<long>(length));
  return attempt::done;
}

bool posix_score_target::follow_route() {
  route_ = {};
  route_.links = place_.links;
  route_.reached = place_.reached;
  struct stat dir {};
  if (place_.dir_fd != -1 && fstat(place_.dir_fd, &dir) == 0) {
    route_.has_directory = true;
    route_.device = dir.st_dev;
    route_.inode = dir.st_ino;
  }
  const std::optional<target_route>& same = options_.same_route;
  return !same ||
         (same->has_directory == route_.has_directory &&
          same->device == route_.device && same->inode == route_.inode);
}

// The name taken by a file that appeared where the target was missing is
// opened in the directory held, and a link there is not followed.
int posix_score_target::open_file() {
  const std::optional<target_route>& same = options_.same_route;
  if (!retake_ || place_.dir_fd == -1)
    return open_target(path_, place_, fd_, same ? &same->links : nullptr);
  fd_ = retry([&] {
    return openat(place_.dir_fd, place_.name.c_str(),
                  O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
  });
  return fd_ == -1 ? errno : 0;
}

// Nothing is locked for a file not there yet: creating one name never holds
// up another, and no reader of the directory can hold it up.
posix_score_target::attempt posix_score_target::take_missing(
    target_state& state) {
  state = target_state::missing;
  if (place_.dir_fd == -1) missing_error_ = ENOENT;
  return attempt::done;
}

int posix_score_target::check_name() {
  struct stat now {};
  if (fstatat(place_.dir_fd, place_.name.c_str(), &now, AT_SYMLINK_NOFOLLOW) !=
      0)
    return errno == ENOENT ? name_changed : errno;
  return same_file(now, read_) ? 0 : name_changed;
}

int posix_score_target::digest(sha256_digest& digest) {
  if (fd_ == -1) return EBADF;
  sha256 sum;
  std::array<std::uint8_t, 65536> block{};
  for (off_t offset = 0;;) {
    std::size_t length = 0;
    const int step = pread_full(fd_, block, offset, length);
    if (step != 0) return step;
    sum.add(std::span(block.data(), length));
    if (length < block.size()) break;
    offset += static_cast<off_t>(length);
  }
  digest = sum.finish();
  return 0;
}

int posix_score_target::writable() {
  if (place_.dir_fd == -1) return missing_error_ != 0 ? missing_error_ : EBADF;
  const int directory =
      faccessat(place_.dir_fd, ".", W_OK | X_OK, AT_EACCESS) == 0 ? 0 : errno;
  if (fd_ == -1) return directory;  // created in it
  const int file = faccessat(place_.dir_fd, place_.name.c_str(), W_OK,
                             AT_EACCESS | AT_SYMLINK_NOFOLLOW) == 0
                       ? 0
                       : errno;
  // Written in place where it has other names, or where a new file could
  // not be made or given its owner.
  if (file == 0 || read_.st_nlink > 1) return file;
  const bool owner_given = read_.st_uid == geteuid() || geteuid() == 0;
  return directory == 0 && owner_given ? 0 : file;
}

int posix_score_target::copy_writable() {
  if (place_.dir_fd == -1) return EBADF;
  return faccessat(place_.dir_fd, ".", W_OK | X_OK, AT_EACCESS) == 0 ? 0
                                                                     : errno;
}

int posix_score_target::keep_copy(std::string& copy_path) {
  copy_path.clear();
  if (fd_ == -1) return EBADF;
  return copy_file_beside(fd_, read_, place_, copy_path);
}

replace_result posix_score_target::replace(
    std::span<const std::uint8_t> bytes) {
  if (fd_ == -1) return create(bytes);
  // A rename would leave the other names with the old file, and cannot
  // replace a file mounted on the name (a bind mount).
  if (read_.st_nlink > 1 || mount_point_) return in_place(bytes);
  const int step = by_rename(bytes);
  if (step == write_in_place) return in_place(bytes);
  if (step != 0) return checked(step);
  // The file is complete and in place whether or not this succeeds.
  (void)sync_directory(place_.dir_fd);
  return replace_result::done;
}

// A file on another device than its directory is mounted there. Overlayfs
// tells its files' devices apart from its directories' by design. 0 or the
// errno.
int posix_score_target::find_mount_point() {
  struct stat dir {};
  if (fstat(place_.dir_fd, &dir) != 0) return errno;
  mount_point_ = dir.st_dev != read_.st_dev && !on_overlay(place_.dir_fd);
  return 0;
}

replace_result posix_score_target::create(std::span<const std::uint8_t> bytes) {
  if (place_.dir_fd == -1)
    return fail(missing_error_ != 0 ? missing_error_ : EBADF);
  temporary_file file;
  int step = file.create(place_.dir_fd, new_file_mode);
  if (step == 0) step = pwrite_all(file.fd(), bytes, 0);
  if (step == 0) step = sync_file(file.fd());
  if (step != 0) return fail(step);
  // What took the name meanwhile is never replaced: a regular file is taken
  // as the target, anything else refused unfollowed.
  step = file.put_as(place_.name, false, signal_check);
  if (step == EEXIST) {
    struct stat st {};
    if (fstatat(place_.dir_fd, place_.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) !=
            0 ||
        !S_ISREG(st.st_mode))
      return replace_result::changed;
    retake_ = true;
    return replace_result::appeared;
  }
  if (step != 0) return fail(step);
  (void)sync_directory(place_.dir_fd);
  return replace_result::done;
}

int posix_score_target::by_rename(std::span<const std::uint8_t> bytes) {
  temporary_file file;
  int step = file.create(place_.dir_fd, 0600);
  // A file that may be written in a directory that may not.
  if (step == EACCES || step == EPERM) return write_in_place;
  if (step == 0) step = pwrite_all(file.fd(), bytes, 0);
  if (step == 0) step = copy_attributes(fd_, read_, file.fd());
  if (step == attributes_refused) return write_in_place;
  if (step == 0) step = sync_file(file.fd());
  if (step != 0) return step;
  // The commit point: the rename, once the last checks are passed. EBUSY:
  // something is mounted on the name. The new file is removed either way.
  step = file.put_as(place_.name, true, [this] {
    const int signal = signal_check();
    return signal != 0 ? signal : check_name();
  });
  return step == EBUSY ? write_in_place : step;
}

replace_result posix_score_target::in_place(
    std::span<const std::uint8_t> bytes) {
  in_place_writer writer;
  int step = writer.open(fd_, place_.dir_fd, place_.name, bytes.size());
  if (step == 0) step = follow_copy_up(writer.fd());
  if (step == 0 && held_signal_pending()) step = EINTR;
  if (step == 0) step = check_name();
  if (step != 0) return checked(step);
  step = writer.write(bytes);  // the commit point
  return step == 0 ? replace_result::done : fail(step);
}

// Overlayfs copies a file of a lower layer up when it is first opened for
// writing; one with hard links gets a new inode under the name opened, and
// its other names keep the old one. The copy is taken for the file read
// where it holds what was read (size, modification time, first bytes). It
// keeps the lock taken: locks are on overlay's own inode, which the name
// still reaches. 0, name_changed or the errno.
int posix_score_target::follow_copy_up(int written_fd) {
  struct stat now {};
  if (fstat(written_fd, &now) != 0) return errno;
  if (same_file(now, read_)) return 0;
  if (!on_overlay(fd_)) return name_changed;
  std::vector<std::uint8_t> head(head_.size());
  std::size_t got = 0;
  if (const int read = pread_full(written_fd, head, 0, got); read != 0)
    return read;
  if (now.st_size != read_.st_size ||
      now.st_mtim.tv_sec != read_.st_mtim.tv_sec ||
      now.st_mtim.tv_nsec != read_.st_mtim.tv_nsec || got != head_.size() ||
      !std::equal(head.begin(), head.end(), head_.begin()))
    return name_changed;
  const bool parted = now.st_nlink < read_.st_nlink;
  read_ = now;  // the name means the copy from here on
  if (parted && options_.on_names_parted) options_.on_names_parted();
  return 0;
}

}  // namespace

std::unique_ptr<score_target> make_score_target(const std::string& path,
                                                const target_options& options) {
  return std::make_unique<posix_score_target>(path, options);
}

}  // namespace platform
