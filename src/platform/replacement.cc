#include "platform/replacement.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "platform/io.h"
#include "platform/signals.h"

namespace platform {

// The new file.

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

// A fault that kept a file from going may pass: its removal is tried again.
constexpr int removal_tries = 3;

// Removes `name` from the directory: 0 where it is gone, or the errno of
// the last try.
int remove_name(int dir_fd, const std::string& name) {
  int error = 0;
  for (int n = 0; n < removal_tries; ++n) {
    if (unlinkat(dir_fd, name.c_str(), 0) == 0 || errno == ENOENT) return 0;
    error = errno;
  }
  return error;
}

}  // namespace

temporary_file::~temporary_file() {
  if (!name_.empty()) (void)remove_name(dir_fd_, name_);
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
  const fd_path source(fd_);
  for (int n = 0; n < name_tries; ++n) {
    std::string name = hidden_name();
    if (linkat(AT_FDCWD, source.text.data(), dir_fd_, name.c_str(),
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
      error = linkat(AT_FDCWD, fd_path(fd_).text.data(), dir_fd_, name.c_str(),
                     AT_SYMLINK_FOLLOW) == 0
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
    (void)remove_name(dir_fd_, name_);
  }
  name_.clear();
  close_fd();
  return 0;
}

// Writing in place.

int in_place_writer::reopen(int flags) const {
  return reopen_file(read_fd_, dir_fd_, name_, flags);
}

in_place_writer::~in_place_writer() {
  if (fd_ != -1) (void)close(fd_);
}

int in_place_writer::open(int read_fd, int dir_fd, const std::string& name,
                          std::size_t length) {
  read_fd_ = read_fd;
  dir_fd_ = dir_fd;
  name_ = name;
  fd_ = reopen(O_RDWR | O_NOCTTY);
  if (fd_ == -1) return errno;
  struct stat st {};
  if (fstat(fd_, &st) != 0) return errno;
  old_size_ = size_ = st.st_size;
  old_head_.resize(std::min(length, static_cast<std::size_t>(st.st_size)));
  std::size_t got = 0;
  const int error = read_full(fd_, old_head_, got, 0);
  old_head_.resize(got);
  return error;
}

// Each step below follows what the file holds: a write that failed wrote
// nothing more than it said, and a cut that failed cut nothing.

int in_place_writer::put(std::span<const std::uint8_t> bytes, start which) {
  std::size_t written = 0;
  const int error = write_all(fd_, bytes, 0, written);
  if (written > 0) {
    changed_ = true;
    synced_ = false;
    size_ = std::max(size_, static_cast<off_t>(written));
  }
  if (error == 0) {
    start_ = which;
    sync_failed_ = false;  // every byte of it is to be written out anew
  } else if (written > 0) {
    start_ = start::neither;
  }
  return error;
}

int in_place_writer::cut(off_t size) {
  if (ftruncate(fd_, size) != 0) return errno;
  changed_ = true;
  synced_ = false;
  size_ = size;
  return 0;
}

// After a sync that failed, the kernel may have dropped the pages it could
// not write: one that succeeds later says nothing of them until they are
// written again.
int in_place_writer::sync() {
  const int error = sync_file(fd_);
  if (error != 0) sync_failed_ = true;
  synced_ = error == 0 && !sync_failed_;
  return error;
}

// A close that fails (on NFS) may be a write that failed.
int in_place_writer::close_written() {
  const int error = close_file(fd_);
  fd_ = -1;
  if (error != 0) {
    sync_failed_ = true;
    synced_ = false;
  }
  return error;
}

// Makes the file hold `bytes` at 0 and be `size` long, synced, through the
// descriptor or one opened anew; 0 or the errno of the step that failed.
// Old bytes never written over are not written again.
int in_place_writer::settle(std::span<const std::uint8_t> bytes, off_t size,
                            start which) {
  if (which == start::old_bytes && !changed_) return 0;
  if (fd_ == -1) fd_ = reopen(O_WRONLY | O_NOCTTY);
  if (fd_ == -1) return errno;
  int error = put(bytes, which);
  if (error == 0 && size_ != size) error = cut(size);
  if (error == 0) error = sync();
  return error;
}

// A longer file that holds the new bytes at its start reads as them.
bool in_place_writer::holds(start which, off_t size) const {
  return start_ == which &&
         (which == start::old_bytes ? size_ == size : size_ >= size);
}

in_place_outcome in_place_writer::write(std::span<const std::uint8_t> bytes) {
  const auto length = static_cast<off_t>(bytes.size());
  const bool longer = old_size_ > length;
  int error = put(bytes, start::new_bytes);
  // Until the cut, the old tail is untouched and the head puts it back.
  if (error == 0 && longer) error = sync();
  if (error == 0) error = cut(length);
  if (error == 0) error = sync();
  if (error == 0) error = close_written();
  if (error == 0) return {};
  in_place_outcome end;
  end.error = error;
  // What was cut away is gone: then the new bytes stay.
  const bool cut_away = size_ < old_size_;
  if (!cut_away) {
    end.put_back = settle(old_head_, old_size_, start::old_bytes);
    if (holds(start::old_bytes, old_size_)) {
      end.holds = in_place_end::old_bytes;
      return end;
    }
  }
  if (settle(bytes, length, start::new_bytes) == 0) (void)close_written();
  end.holds = holds(start::new_bytes, length)      ? in_place_end::new_bytes
              : holds(start::old_bytes, old_size_) ? in_place_end::old_bytes
                                                   : in_place_end::neither;
  end.synced = end.holds == in_place_end::new_bytes && synced_;
  return end;
}

// The attributes.

namespace {

// The names of the file's extended attributes, each ending in a NUL; empty
// where the file system has none.
int attribute_names(int fd, std::vector<char>& names) {
  for (int tries = 0; tries < 5; ++tries) {
    const ssize_t size = flistxattr(fd, nullptr, 0);
    if (size < 0) {
      names.clear();
      return errno == ENOTSUP ? 0 : errno;
    }
    names.resize(static_cast<std::size_t>(size));
    if (size == 0) return 0;
    const ssize_t n = flistxattr(fd, names.data(), names.size());
    if (n >= 0) {
      names.resize(static_cast<std::size_t>(n));
      return 0;
    }
    if (errno != ERANGE) return errno;  // ERANGE: it grew meanwhile
  }
  return ERANGE;
}

int attribute_value(int fd, const char* name, std::vector<char>& value) {
  for (int tries = 0; tries < 5; ++tries) {
    const ssize_t size = fgetxattr(fd, name, nullptr, 0);
    if (size < 0) return errno;
    value.resize(static_cast<std::size_t>(size));
    const ssize_t n = fgetxattr(fd, name, value.data(), value.size());
    if (n >= 0) {
      value.resize(static_cast<std::size_t>(n));
      return 0;
    }
    if (errno != ERANGE) return errno;
  }
  return ERANGE;
}

bool listed(const std::vector<char>& names, std::string_view name) {
  for (std::size_t at = 0; at < names.size();) {
    const std::string_view one(names.data() + at);
    if (one == name) return true;
    at += one.size() + 1;
  }
  return false;
}

// What the new file cannot be given means writing the old one in place.
int refused_or(int error) {
  return error == EPERM || error == EACCES || error == ENOTSUP ||
                 error == ENOSPC || error == E2BIG || error == EINVAL
             ? attributes_refused
             : error;
}

int copy_extended(int from, int to) {
  std::vector<char> names;
  std::vector<char> have;
  std::vector<char> value;
  int error = attribute_names(from, names);
  if (error == 0) error = attribute_names(to, have);
  // One the new file got from its directory (a default ACL) and the old
  // file lacks would change who may use it.
  for (std::size_t at = 0; error == 0 && at < have.size();) {
    const char* name = have.data() + at;
    at += std::string_view(name).size() + 1;
    if (!listed(names, name) && fremovexattr(to, name) != 0)
      error = refused_or(errno);
  }
  for (std::size_t at = 0; error == 0 && at < names.size();) {
    const char* name = names.data() + at;
    at += std::string_view(name).size() + 1;
    error = attribute_value(from, name, value);
    if (error == ENODATA) {  // removed meanwhile
      error = 0;
      continue;
    }
    if (error == 0 && fsetxattr(to, name, value.data(), value.size(), 0) != 0)
      error = refused_or(errno);
  }
  return error;
}

}  // namespace

int copy_attributes(int from, const struct stat& old, int to) {
  // fchown before fchmod: changing the owner clears set-user-ID bits.
  if (fchown(to, old.st_uid, old.st_gid) != 0)
    return errno == EPERM || errno == EINVAL ? attributes_refused : errno;
  const int error = copy_extended(from, to);
  if (error != 0) return error;
  // Where an ACL was copied, its mask is the group bits: the same again.
  return fchmod(to, old.st_mode & 07777) == 0 ? 0 : errno;
}

// The copy.

namespace {

constexpr std::size_t block_size = 65536;

// The new file under the first free name; its descriptor, or -1.
int create_copy(int dir_fd, const std::function<std::string(int n)>& names,
                std::string& name) {
  for (int n = 0;; ++n) {
    std::string next = names(n);
    if (next.empty()) break;
    name = std::move(next);
    const int fd = retry([&] {
      return openat(dir_fd, name.c_str(),
                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    });
    if (fd != -1 || errno != EEXIST) return fd;
  }
  errno = EEXIST;  // every name is taken
  return -1;
}

// Where the data of the file goes on after `at`, and where it stops: the
// holes between are left holes. False at the end.
bool next_data(int fd, off_t at, off_t size, off_t& start, off_t& end) {
  start = lseek(fd, at, SEEK_DATA);
  if (start == -1) {
    if (errno == ENXIO) return false;
    start = at;  // no holes to be told: all of it is data
    end = size;
    return at < size;
  }
  end = lseek(fd, start, SEEK_HOLE);
  if (end == -1) end = size;
  return start < size;
}

// Copies the bytes; `read_failed` tells a failure of reading from one of
// writing.
int copy_bytes(int in, off_t size, int out, bool& read_failed) {
  std::vector<std::uint8_t> block(block_size);
  off_t start = 0;
  off_t end = 0;
  for (off_t at = 0; next_data(in, at, size, start, end); at = end) {
    for (off_t p = start; p < end;) {
      const std::size_t want =
          static_cast<std::size_t>(std::min<off_t>(end - p, block_size));
      std::size_t got = 0;
      const int error = read_full(in, std::span(block.data(), want), got, p);
      read_failed = error != 0;
      if (error != 0) return error;
      if (got == 0) return 0;  // it was cut meanwhile
      const int written = write_all(out, std::span(block.data(), got), p);
      if (written != 0) return written;
      p += static_cast<off_t>(got);
    }
  }
  return ftruncate(out, size) == 0 ? 0 : errno;
}

constexpr const char* access_acl = "system.posix_acl_access";

// Whether the file has an access ACL: then its group bits are a mask, and
// say nothing of what its group may do. Where that cannot be told, it has.
bool has_access_acl(int fd) {
  return fgetxattr(fd, access_acl, nullptr, 0) >= 0 ||
         (errno != ENODATA && errno != ENOTSUP);
}

// The copy of another user's file is the merging user's. It gets the
// file's group where that user may give it, and the file's bits for group
// and others, so that the file's owner can read her old bytes as she could
// the file; where the group cannot be given the copy's group is another,
// and its bits go. An ACL the copy got from its directory goes too, and a
// file with an ACL of its own gives a copy for its owner alone: nothing is
// wider than the file. The file's group counts among the copy's others
// where the copy has another group: those get no more than both the file's
// group and its others had.
int give_copy_access(int in, const struct stat& st, int out) {
  constexpr mode_t owner_only = 0700;
  const bool plain_copy = fremovexattr(out, access_acl) == 0 ||
                          errno == ENODATA || errno == ENOTSUP;
  mode_t mode = st.st_mode & owner_only;
  if (plain_copy && !has_access_acl(in)) {
    if (fchown(out, static_cast<uid_t>(-1), st.st_gid) == 0)
      mode = st.st_mode & 0777;
    else
      mode |= st.st_mode & (st.st_mode >> 3) & 0007;
  }
  return fchmod(out, mode) == 0 ? 0 : errno;
}

int give_attributes(int in, const struct stat& st, int out) {
  const int error = copy_attributes(in, st, out);
  if (error != attributes_refused) return error;
  return give_copy_access(in, st, out);
}

}  // namespace

int copy_file_beside(int fd, const struct stat& st, int dir_fd,
                     const std::function<std::string(int n)>& names,
                     const std::string& reached, std::string& copy_path) {
  std::string name;
  const int out = create_copy(dir_fd, names, name);
  const int open_error = errno;
  const std::size_t slash = reached.rfind('/');
  copy_path =
      slash == std::string::npos ? name : reached.substr(0, slash + 1) + name;
  if (out == -1) return open_error;
  bool read_failed = false;
  int error = copy_bytes(fd, st.st_size, out, read_failed);
  if (error == 0) error = give_attributes(fd, st, out);
  if (error == 0) error = sync_file(out);
  const int closed = close_file(out);
  if (error == 0) error = closed;
  if (error == 0 && held_signal_pending()) error = EINTR;
  // Without its directory synced, the copy's name may not last a crash
  // that the rewritten file does.
  if (error == 0) {
    const int directory = sync_directory(dir_fd);
    if (!cannot_sync_directory(directory)) error = directory;
  }
  if (error != 0) {
    (void)remove_name(dir_fd, name);
    if (read_failed) copy_path.clear();
    return error;
  }
  return 0;
}

}  // namespace platform
