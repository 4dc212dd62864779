#include "platform/file_attributes.h"

#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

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

}  // namespace platform
