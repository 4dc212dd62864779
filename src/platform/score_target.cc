#include "platform/score_target.h"

#include <fcntl.h>
#include <limits.h>
#include <linux/magic.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/io.h"
#include "platform/replacement.h"
#include "platform/signals.h"

namespace platform {

namespace {

// Who holds a lock.

// Which locks are looked for: flock(2) ones, or fcntl(2) ones (POSIX and
// OFD locks).
enum class lock_family { flock, fcntl };

// Asked between blocks of a long read: true to give it up.
using give_up = std::function<bool()>;

// The first process listed holding a lock of `family` on the file that `fd`
// reads; a holder with pid 0 where none is listed, /proc cannot tell, or
// `stop` gave up the search.
lock_holder find_lock_holder(int fd, lock_family family, const give_up& stop);

// The name of `uid` in /etc/passwd, read directly (no name service), or
// empty where it is not there.
std::string user_name(uid_t uid, const give_up& stop);

constexpr std::size_t line_block = 65536;

// Each line of a system file, without its end, until `line` returns true:
// read in blocks, so that memory stays the same however long the file is
// (/proc/locks lists every lock of every process), and `stop` asked before
// each. A line longer than a block is passed over.
void each_line(const char* path,
               const std::function<bool(std::string_view)>& line,
               const give_up& stop) {
  const int fd = retry([&] { return open(path, O_RDONLY | O_CLOEXEC); });
  if (fd == -1) return;
  std::vector<char> block(line_block);
  std::size_t kept = 0;  // the start of a line, from the block before
  bool passing = false;  // within a line too long to keep
  for (bool found = false; !found && !stop();) {
    const ssize_t n = retry(
        [&] { return read(fd, block.data() + kept, block.size() - kept); });
    if (n <= 0) {
      // The last line may have no end.
      if (n == 0 && kept > 0 && !passing) (void)line({block.data(), kept});
      break;
    }
    const std::string_view text(block.data(),
                                kept + static_cast<std::size_t>(n));
    std::size_t at = 0;
    for (std::size_t end = text.find('\n'); !found && end != text.npos;
         end = text.find('\n', at)) {
      found = !passing && line(text.substr(at, end - at));
      passing = false;
      at = end + 1;
    }
    kept = text.size() - at;
    if (kept == block.size()) {
      passing = true;
      kept = 0;
    } else {
      std::copy(text.begin() + static_cast<long>(at), text.end(),
                block.begin());
    }
  }
  (void)close(fd);
}

// The next word of `line`, blanks before it passed over.
std::string_view next_word(std::string_view& line) {
  const std::size_t start =
      std::min(line.find_first_not_of(" \t"), line.size());
  line.remove_prefix(start);
  const std::size_t end = std::min(line.find_first_of(" \t"), line.size());
  const std::string_view word = line.substr(0, end);
  line.remove_prefix(end);
  return word;
}

// A number in `base` that is all of `text`.
bool parse_number(std::string_view text, int base, unsigned long& value) {
  const auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), value, base);
  return error == std::errc{} && end == text.data() + text.size() &&
         !text.empty();
}

// One line of /proc/locks: "1: POSIX  ADVISORY  READ 1234 08:01:5678 0 EOF",
// or, for one waiting, "1: -> FLOCK ...". True for a lock held on the file.
bool holds(std::string_view line, const struct stat& st, lock_family family,
           pid_t& pid) {
  if (next_word(line).empty()) return false;  // the number
  const std::string_view kind = next_word(line);
  if (kind.empty() || kind == "->") return false;
  next_word(line);  // ADVISORY or MANDATORY
  next_word(line);  // READ or WRITE
  const std::string_view id = next_word(line);
  const std::string_view file = next_word(line);
  if (file.empty()) return false;
  const bool wanted = family == lock_family::flock
                          ? kind == "FLOCK"
                          : kind == "POSIX" || kind == "OFDLCK";
  if (!wanted) return false;
  // MAJOR:MINOR:INODE, the device numbers in hexadecimal.
  const std::size_t first = file.find(':');
  const std::size_t second = file.find(':', first + 1);
  if (first == std::string_view::npos || second == std::string_view::npos)
    return false;
  unsigned long major_number = 0;
  unsigned long minor_number = 0;
  unsigned long inode = 0;
  if (!parse_number(file.substr(0, first), 16, major_number) ||
      !parse_number(file.substr(first + 1, second - first - 1), 16,
                    minor_number) ||
      !parse_number(file.substr(second + 1), 10, inode))
    return false;
  if (major_number != major(st.st_dev) || minor_number != minor(st.st_dev) ||
      inode != st.st_ino)
    return false;
  unsigned long process = 0;
  pid = parse_number(id, 10, process) && process > 0 &&
                process <= static_cast<unsigned long>(INT_MAX)
            ? static_cast<pid_t>(process)
            : 0;
  return true;
}

lock_holder find_lock_holder(int fd, lock_family family, const give_up& stop) {
  lock_holder holder;
  struct stat st {};
  if (fstat(fd, &st) != 0) return holder;
  each_line(
      "/proc/locks",
      [&](std::string_view line) {
        pid_t pid = 0;
        if (!holds(line, st, family, pid) || pid == 0) return false;
        holder.pid = pid;
        return true;
      },
      stop);
  if (holder.pid == 0) return holder;
  // The owner of /proc/PID is the process's user.
  struct stat process {};
  if (stat(("/proc/" + std::to_string(holder.pid)).c_str(), &process) != 0)
    return holder;
  holder.uid_known = true;
  holder.uid = process.st_uid;
  holder.user = user_name(holder.uid, stop);
  return holder;
}

std::string user_name(uid_t uid, const give_up& stop) {
  const std::string id = std::to_string(uid);
  std::string name;
  // name:password:uid:...
  each_line(
      "/etc/passwd",
      [&](std::string_view line) {
        const std::size_t first = line.find(':');
        if (first == std::string::npos || first == 0) return false;
        const std::size_t second = line.find(':', first + 1);
        if (second == std::string::npos) return false;
        const std::size_t third = line.find(':', second + 1);
        if (third == std::string::npos) return false;
        if (line.substr(second + 1, third - second - 1) != id) return false;
        name = line.substr(0, first);
        return true;
      },
      stop);
  return name;
}

// What the steps of a take and a replacement return besides 0 and an errno
// value: negative, so that no errno value is one, and apart from
// copy_attributes' attributes_refused, which by_rename meets too.
enum step_result : int {
  name_changed = -2,    // the name no longer means the file read
  route_changed = -3,   // open_target: the name leads elsewhere than `only`
  write_in_place = -4,  // by_rename: a rename would change what the file is
  foreign_file = -5,    // check_owner: another user's, where all may write
};
static_assert(attributes_refused == -1);

// The way to the file.

// Finding the file a run writes: the directory that holds it, held open,
// and its name there.
struct target_place {
  int dir_fd = -1;                 // the directory that holds the file, or -1
  std::string name;                // the file's name in it
  std::string reached;             // the path the chain of links ends at
  std::vector<std::string> links;  // the text of each link followed, in order
};

// Opens the file at `path`, following a chain of symbolic links to it link
// by link, read-only and without blocking (a FIFO opens at once), never
// through a link planted at the last moment. Returns 0 with `fd` set; ENOENT
// with `fd` -1 when nothing has the name, `place.dir_fd` then being the
// directory where it would be created (-1 when that is missing too); any
// other errno with nothing open.
// With `only`, the links an earlier open followed, a link is followed only
// where that open followed one with the same text, and the chain must end
// where that one ended (as many links): otherwise route_changed, with
// nothing open. With `path_only`, the file is opened only to be told apart
// (O_PATH), not opened itself: not a device, nor one that may not be read.
int open_target(const std::string& path, target_place& place, int& fd,
                const std::vector<std::string>* only = nullptr,
                bool path_only = false);

constexpr int max_links = 40;  // as the kernel follows at most

// The directory part of a path ("." when it has none) and the last name
// ("." when the path ends in a slash, so that it opens as the directory).
std::pair<std::string, std::string> split(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  std::string name = path.substr(slash + 1);
  if (name.empty()) name = ".";
  return {slash == 0 ? "/" : path.substr(0, slash), name};
}

// Only looked up in, never listed: a directory one may search but not read
// (mode 0300, a 1733 drop box) holds a target as well as any.
int open_directory(int from, const std::string& path) {
  return retry([&] {
    return openat(from, path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  });
}

std::string joined(const std::string& base, const std::string& link) {
  if (link.front() == '/') return link;
  const std::size_t slash = base.rfind('/');
  if (slash == std::string::npos) return link;
  return base.substr(0, slash + 1) + link;
}

// Whether fs.protected_symlinks is on; where it cannot be told, it is.
bool symlinks_protected() {
  const int fd = retry([] {
    return open("/proc/sys/fs/protected_symlinks", O_RDONLY | O_CLOEXEC);
  });
  if (fd == -1) return true;
  char setting = '1';
  const ssize_t n = retry([&] { return read(fd, &setting, 1); });
  (void)close(fd);
  return n != 1 || setting != '0';
}

// The kernel follows a link in a sticky directory that all may write only
// where the link is the process's or the directory's: following by hand
// must not let another user there steer a run where the kernel would not.
int may_follow(int dir_fd, const struct stat& link) {
  if (link.st_uid == geteuid()) return 0;
  struct stat dir {};
  if (fstat(dir_fd, &dir) != 0) return errno;
  constexpr mode_t shared = S_ISVTX | S_IWOTH;
  if ((dir.st_mode & shared) != shared || dir.st_uid == link.st_uid) return 0;
  return symlinks_protected() ? EACCES : 0;
}

// fs.protected_regular keeps O_CREAT from opening a file in a sticky
// directory that all may write where neither the process nor the
// directory's owner owns it: another user put it there for whoever writes
// it to fill (with root's secrets, keeping its owner and mode). A run
// writes none such, whatever the setting, since it opens without O_CREAT
// and creates by link. 0, foreign_file or the errno.
int check_owner(int dir_fd, const struct stat& file) {
  if (file.st_uid == geteuid()) return 0;
  struct stat dir {};
  if (fstat(dir_fd, &dir) != 0) return errno;
  constexpr mode_t shared = S_ISVTX | S_IWOTH;
  if ((dir.st_mode & shared) != shared || dir.st_uid == file.st_uid) return 0;
  return foreign_file;
}

// The text of the symbolic link `name` in the directory, its owner and text
// read through one descriptor; EINVAL when it is no link (any more).
int read_link(int dir_fd, const std::string& name, std::string& text) {
  const int fd = retry([&] {
    return openat(dir_fd, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
  });
  if (fd == -1) return errno;
  struct stat st {};
  int error = fstat(fd, &st) != 0 ? errno : 0;
  if (error == 0) error = S_ISLNK(st.st_mode) ? may_follow(dir_fd, st) : EINVAL;
  char buffer[PATH_MAX];
  const ssize_t n = error == 0 ? readlinkat(fd, "", buffer, sizeof buffer) : 0;
  if (n < 0) error = errno;
  (void)close(fd);
  if (error != 0) return error;
  if (static_cast<std::size_t>(n) == sizeof buffer || n == 0)
    return ENAMETOOLONG;
  text.assign(buffer, static_cast<std::size_t>(n));
  return 0;
}

// Where the chain ended: where the earlier one did, or route_changed with
// nothing left open.
int ended(int result, target_place& place, int& fd,
          const std::vector<std::string>* only) {
  if (only == nullptr || place.links.size() == only->size()) return result;
  if (fd != -1) (void)close(fd);
  fd = -1;
  if (place.dir_fd != -1) (void)close(place.dir_fd);
  place.dir_fd = -1;
  return route_changed;
}

bool is_link(int fd) {
  struct stat st {};
  return fstat(fd, &st) == 0 && S_ISLNK(st.st_mode);
}

int open_target(const std::string& path, target_place& place, int& fd,
                const std::vector<std::string>* only, bool path_only) {
  const int flags = path_only ? O_PATH : O_RDONLY | O_NONBLOCK | O_NOCTTY;
  fd = -1;
  const auto [directory, first] = split(path);
  std::string name = first;
  place.reached = path;
  place.links.clear();
  // An empty path names no file, and none can be made under it: as one in a
  // directory that is not there.
  place.dir_fd = path.empty() ? -1 : open_directory(AT_FDCWD, directory);
  if (path.empty()) return ENOENT;
  if (place.dir_fd == -1) return errno;
  for (int links = 0;;) {
    place.name = name;
    fd = retry([&] {
      return openat(place.dir_fd, place.name.c_str(),
                    flags | O_NOFOLLOW | O_CLOEXEC);
    });
    int error = fd == -1 ? errno : 0;
    // Opened as a path, a symbolic link is the link itself.
    if (fd != -1 && path_only && is_link(fd)) {
      (void)close(fd);
      fd = -1;
      error = ELOOP;
    }
    if (fd != -1) return ended(0, place, fd, only);
    if (error == ENOENT) return ended(ENOENT, place, fd, only);
    std::string text;
    // O_NOFOLLOW refuses a symbolic link with ELOOP: follow it by hand.
    if (error == ELOOP) {
      error = ++links > max_links ? ELOOP : read_link(place.dir_fd, name, text);
      if (error == EINVAL) continue;  // no longer a link: open it again
      // Not the link the earlier open followed at this step.
      if (error == 0 && only != nullptr &&
          (place.links.size() >= only->size() ||
           (*only)[place.links.size()] != text))
        error = route_changed;
      if (error == 0) place.links.push_back(text);
    }
    if (error == 0) {
      const auto [next_directory, next_name] = split(text);
      const int next = open_directory(
          next_directory.front() == '/' ? AT_FDCWD : place.dir_fd,
          next_directory);
      error = next == -1 ? errno : 0;
      (void)close(place.dir_fd);
      place.dir_fd = next;
      place.reached = joined(place.reached, text);
      name = next_name;
      if (error == 0) continue;
      // a link into a missing directory
      if (error == ENOENT) return ended(ENOENT, place, fd, only);
    }
    if (place.dir_fd != -1) (void)close(place.dir_fd);
    place.dir_fd = -1;
    return error;
  }
}

// The lock.

// Taking turns at writing one file, with locks on the file itself, so that
// every name that reaches it (hard links in other directories too) takes
// the same one. The kernel drops them when the descriptor is closed or the
// process ends, however it ends: a killed run blocks no one, and no lock
// file is left behind.
//
// A run that may write the file takes an open file description write lock
// (F_OFD_SETLK) through a descriptor open for writing: only those who may
// write the file can take it, and one who may only read it holds writers
// off only with an fcntl read lock of its own (not with flock(1), nor by
// reading). Linux has no lock that a reader cannot hold off but a lock file,
// which a killed run would leave behind. A run that may replace the file but
// not write it (one its owner made read-only; one on overlayfs, where a
// descriptor open for writing copies it up before anything is decided) takes
// an exclusive flock(2) on the descriptor read, which keeps such runs
// apart, and an OFD read lock, which keeps it apart from the first kind.
enum class lock_outcome {
  locked,
  unsupported,  // the file system cannot lock: no lock, go on without
  timed_out,    // another held it until the wait was over
  failed,       // errno tells why
};

// Waits for locks with one deadline, however many it tries.
class lock_waiter {
 public:
  // `on_wait` is called once, when a wait has gone on for about a second,
  // with the lock's holder as far as it can be told.
  lock_waiter(int wait_seconds,
              std::function<void(const lock_holder&)> on_wait);

  // Takes the lock on the file that `read_fd` reads, through `write_fd`
  // where that is open for writing it (else -1), trying again every few
  // milliseconds until the deadline; with a wait of 0 it tries once. A
  // signal held meanwhile (signals_during::save) ends the wait: failed, errno
  // EINTR. Where a lock cannot be taken for another reason than its holder,
  // what can be is, and the outcome is `unsupported`.
  lock_outcome lock(int read_fd, int write_fd);

 private:
  bool expired() const;
  lock_outcome take(int fd, lock_family family, short type);

  timespec start_{};
  int wait_seconds_;
  std::function<void(const lock_holder&)> on_wait_;
  bool told_ = false;
};

constexpr long poll_nanoseconds = 10'000'000;  // 10 ms
constexpr double seconds_before_note = 1.0;

timespec monotonic_now() {
  timespec t{};
  (void)clock_gettime(CLOCK_MONOTONIC, &t);
  return t;
}

double seconds_since(const timespec& start) {
  const timespec t = monotonic_now();
  return static_cast<double>(t.tv_sec - start.tv_sec) +
         static_cast<double>(t.tv_nsec - start.tv_nsec) / 1e9;
}

void sleep_a_poll() {
  timespec pause{0, poll_nanoseconds};
  while (nanosleep(&pause, &pause) != 0 && errno == EINTR) {
  }
}

// One try: 0, or the errno.
int try_lock(int fd, lock_family family, short type) {
  if (family == lock_family::flock)
    return flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
  struct flock whole {};
  whole.l_type = type;
  whole.l_whence = SEEK_SET;  // from 0 to the end, however long
  return fcntl(fd, F_OFD_SETLK, &whole) == 0 ? 0 : errno;
}

bool held_by_another(int error) {
  return error == EWOULDBLOCK || error == EAGAIN || error == EACCES ||
         error == EINTR;
}

// NFS, for one, may refuse a lock for the descriptor's mode (EBADF) or
// have none (ENOLCK); EINVAL: a kernel without OFD locks.
bool cannot_lock(int error) {
  return error == ENOLCK || error == EOPNOTSUPP || error == EINVAL ||
         error == EBADF;
}

lock_waiter::lock_waiter(int wait_seconds,
                         std::function<void(const lock_holder&)> on_wait)
    : start_(monotonic_now()),
      wait_seconds_(wait_seconds),
      on_wait_(std::move(on_wait)) {}

bool lock_waiter::expired() const {
  return seconds_since(start_) >= wait_seconds_;
}

lock_outcome lock_waiter::take(int fd, lock_family family, short type) {
  for (;;) {
    const int error = try_lock(fd, family, type);
    if (error == 0) return lock_outcome::locked;
    if (cannot_lock(error)) return lock_outcome::unsupported;
    if (!held_by_another(error)) {
      errno = error;
      return lock_outcome::failed;
    }
    if (expired()) return lock_outcome::timed_out;
    if (held_signal_pending()) {
      errno = EINTR;
      return lock_outcome::failed;
    }
    if (!told_ && seconds_since(start_) >= seconds_before_note) {
      told_ = true;
      // Not past the deadline, however long /proc/locks is.
      if (on_wait_)
        on_wait_(find_lock_holder(
            fd, family, [this] { return expired() || held_signal_pending(); }));
    }
    sleep_a_poll();
  }
}

lock_outcome lock_waiter::lock(int read_fd, int write_fd) {
  if (write_fd != -1) return take(write_fd, lock_family::fcntl, F_WRLCK);
  const lock_outcome apart = take(read_fd, lock_family::flock, F_WRLCK);
  if (apart != lock_outcome::locked && apart != lock_outcome::unsupported)
    return apart;
  const lock_outcome read = take(read_fd, lock_family::fcntl, F_RDLCK);
  return read == lock_outcome::locked ? apart : read;
}

// The target.

// Another run may rename a new file over the name while this one waits for
// the old file's lock; then it starts over, but not for ever.
constexpr int max_restarts = 100;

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
  int restore_error() const override { return restore_error_; }
  bool foreign() override;
  target_route route() const override { return route_; }
  file_version version() const override;
  int writable() override;
  int copy_writable() override;
  int keep_copy(const copy_names& names, std::string& copy_path) override;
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
  replace_result name_synced();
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
  int restore_error_ = 0;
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
  // Told again from the file opened, whatever foreign() found of the name.
  const int owner = check_owner(place_.dir_fd, st);
  if (owner == foreign_file) {
    state = target_state::foreign;
    return attempt::done;
  }
  if (owner != 0) {
    error_ = owner;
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
  error_ = read_full(fd_, prefix, length, 0);
  if (error_ == 0) state = target_state::read;
  head_.assign(prefix.begin(), prefix.begin() + static_cast<long>(length));
  return attempt::done;
}

bool posix_score_target::foreign() {
  target_place place;
  int fd = -1;
  const std::optional<target_route>& same = options_.same_route;
  struct stat st {};
  const bool found =
      open_target(path_, place, fd, same ? &same->links : nullptr, true) == 0 &&
      fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
      check_owner(place.dir_fd, st) == foreign_file;
  close_if_open(fd);
  close_if_open(place.dir_fd);
  return found;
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

file_version posix_score_target::version() const {
  file_version v;
  v.device = read_.st_dev;
  v.inode = read_.st_ino;
  v.size = read_.st_size;
  v.modified = {read_.st_mtim.tv_sec, read_.st_mtim.tv_nsec};
  v.changed = {read_.st_ctim.tv_sec, read_.st_ctim.tv_nsec};
  v.head = head_;
  return v;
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

int posix_score_target::keep_copy(const copy_names& names,
                                  std::string& copy_path) {
  copy_path.clear();
  if (fd_ == -1) return EBADF;
  return copy_file_beside(
      fd_, read_, place_.dir_fd, [&](int n) { return names(place_.name, n); },
      place_.reached, copy_path);
}

replace_result posix_score_target::replace(
    std::span<const std::uint8_t> bytes) {
  restore_error_ = 0;
  if (fd_ == -1) return create(bytes);
  // A rename would leave the other names with the old file, and cannot
  // replace a file mounted on the name (a bind mount).
  if (read_.st_nlink > 1 || mount_point_) return in_place(bytes);
  const int step = by_rename(bytes);
  if (step == write_in_place) return in_place(bytes);
  if (step != 0) return checked(step);
  return name_synced();
}

// The new file is complete and in place; its name lasts a crash once its
// directory is synced, where that can be done.
replace_result posix_score_target::name_synced() {
  const int failure = sync_directory(place_.dir_fd);
  if (failure == 0 || cannot_sync_directory(failure))
    return replace_result::done;
  error_ = failure;
  return replace_result::unsynced;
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
  if (step == 0) step = write_all(file.fd(), bytes, 0);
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
  return name_synced();
}

int posix_score_target::by_rename(std::span<const std::uint8_t> bytes) {
  temporary_file file;
  int step = file.create(place_.dir_fd, 0600);
  // A file that may be written in a directory that may not.
  if (step == EACCES || step == EPERM) return write_in_place;
  if (step == 0) step = write_all(file.fd(), bytes, 0);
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
  const in_place_outcome end = writer.write(bytes);  // the commit point
  if (end.error == 0) return replace_result::done;
  error_ = end.error;
  switch (end.holds) {
    case in_place_end::old_bytes:
      return replace_result::failed;
    case in_place_end::new_bytes:
      restore_error_ = end.put_back;
      return end.synced ? replace_result::done_after_fault
                        : replace_result::unsynced;
    case in_place_end::neither:
      break;
  }
  restore_error_ = end.put_back;
  return replace_result::broken;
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
  if (const int read = read_full(written_fd, head, got, 0); read != 0)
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

bool unchanged(const file_version& then, const file_version& now) {
  if (then.size != now.size || then.head != now.head) return false;
  // Read whole: nothing else to tell.
  if (std::cmp_equal(then.size, then.head.size())) return true;
  return then.device == now.device && then.inode == now.inode &&
         then.modified == now.modified && then.changed == now.changed;
}

std::unique_ptr<score_target> make_score_target(const std::string& path,
                                                const target_options& options) {
  return std::make_unique<posix_score_target>(path, options);
}

}  // namespace platform
