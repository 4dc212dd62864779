#include "platform/file_copy.h"

#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "platform/file_attributes.h"
#include "platform/held_signals.h"
#include "platform/io_calls.h"

namespace platform {

namespace {

constexpr std::size_t block_size = 65536;
constexpr int max_copies = 10000;

// The new file under the first free name; its descriptor, or -1.
int create_copy(const target_place& place, std::string& name) {
  for (int n = 0; n < max_copies; ++n) {
    name = place.name + ".bak";
    if (n > 0) name.append(".").append(std::to_string(n));
    const int fd = retry([&] {
      return openat(place.dir_fd, name.c_str(),
                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    });
    if (fd != -1 || errno != EEXIST) return fd;
  }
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
      const int error = pread_full(in, std::span(block.data(), want), p, got);
      read_failed = error != 0;
      if (error != 0) return error;
      if (got == 0) return 0;  // it was cut meanwhile
      const int written = pwrite_all(out, std::span(block.data(), got), p);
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

int copy_file_beside(int fd, const struct stat& st, const target_place& place,
                     std::string& copy_path) {
  std::string name;
  const int out = create_copy(place, name);
  const int open_error = errno;
  const std::size_t slash = place.reached.rfind('/');
  copy_path = slash == std::string::npos
                  ? name
                  : place.reached.substr(0, slash + 1) + name;
  if (out == -1) return open_error;
  bool read_failed = false;
  int error = copy_bytes(fd, st.st_size, out, read_failed);
  if (error == 0) error = give_attributes(fd, st, out);
  if (error == 0) error = sync_file(out);
  const int closed = close_file(out);
  if (error == 0) error = closed;
  if (error == 0 && held_signal_pending()) error = EINTR;
  if (error != 0) {
    (void)unlinkat(place.dir_fd, name.c_str(), 0);
    if (read_failed) copy_path.clear();
    return error;
  }
  (void)sync_directory(place.dir_fd);
  return 0;
}

}  // namespace platform
