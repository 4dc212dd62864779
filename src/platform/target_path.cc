#include "platform/target_path.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/io_calls.h"

namespace platform {

namespace {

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

bool same_file(int a, int b) {
  struct stat sa {};
  struct stat sb {};
  return fstat(a, &sa) == 0 && fstat(b, &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

}  // namespace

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

int open_target(const std::string& path, target_place& place, int& fd,
                const std::vector<std::string>* only) {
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
                    O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    });
    if (fd != -1) return ended(0, place, fd, only);
    int error = errno;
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

}  // namespace platform
