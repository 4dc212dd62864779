#include "platform/edit_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/io.h"

namespace platform {

namespace {

// A regular file of this user that not everyone may write. Another user
// cannot make a file this user owns; an editor may leave the group bits
// its umask gives.
bool is_private(const struct stat& st) {
  return S_ISREG(st.st_mode) && st.st_uid == geteuid() &&
         (st.st_mode & S_IWOTH) == 0;
}

// A directory where no one else can rename, remove or add names.
bool is_own_directory(const struct stat& st) {
  return S_ISDIR(st.st_mode) && (st.st_uid == geteuid() || st.st_uid == 0) &&
         ((st.st_mode & (S_IWGRP | S_IWOTH)) == 0 ||
          (st.st_mode & S_ISVTX) != 0);
}

}  // namespace

std::string private_directory(const std::string& dir) {
  char* resolved = realpath(dir.c_str(), nullptr);
  if (resolved == nullptr) return "";
  std::string path = resolved;
  free(resolved);  // NOLINT(cppcoreguidelines-no-malloc): realpath's
  const auto own = [](const std::string& step) {
    struct stat st {};
    return stat(step.c_str(), &st) == 0 && is_own_directory(st);
  };
  if (!own("/")) return "";
  for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
    if (!own(path.substr(0, end))) return "";
    if (end == std::string::npos) return path;
  }
}

int create_edit_file(const std::string& dir, std::string_view prefix,
                     std::string_view suffix, std::string_view text,
                     std::string& path) {
  path = dir;
  if (path.empty() || path.back() != '/') path.push_back('/');
  path.append(prefix).append("XXXXXX").append(suffix);
  // mkostemps opens with O_CREAT | O_EXCL and mode 0600, whatever the umask.
  const int fd =
      mkostemps(path.data(), static_cast<int>(suffix.size()), O_CLOEXEC);
  if (fd == -1) return errno;
  int error = write_all(fd, text);
  if (error == 0) error = sync_file(fd);
  const int closed = close_file(fd);
  if (error == 0) error = closed;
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
  // One byte past the limit tells that there is more.
  if (error == 0) error = read_bounded(fd, limit + 1, text);
  if (text.size() > limit) {
    text.resize(limit);
    too_big = true;
  }
  (void)close(fd);
  return error;
}

int remove_edit_file(const std::string& path) {
  return unlink(path.c_str()) == 0 ? 0 : errno;
}

}  // namespace platform
