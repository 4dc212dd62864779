/*
 * Finds the process behind a file lock by matching the file's device and inode, from fstat,
 * against the lines of /proc/locks. The first match with a usable process id wins; the owner of
 * its /proc directory gives the user, and /etc/passwd the user's name. A step that fails ends the
 * search with what is known so far, so a caller may get a pid without a user, or a user id without
 * a name.
 */
#include "platform/lock_holder.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace platform {

namespace {

// One line of /proc/locks: "1: POSIX  ADVISORY  READ 1234 08:01:5678 0 EOF",
// or, for one waiting, "1: -> FLOCK ...". True for a lock held on the file.
bool holds(const std::string& line, const struct stat& st, lock_family family,
           pid_t& pid) {
  std::istringstream in(line);
  std::string number, kind, mode, type, file;
  long id = 0;
  if (!(in >> number >> kind)) return false;
  if (kind == "->") return false;
  if (!(in >> mode >> type >> id >> file)) return false;
  const bool wanted = family == lock_family::flock
                          ? kind == "FLOCK"
                          : kind == "POSIX" || kind == "OFDLCK";
  if (!wanted) return false;
  // MAJOR:MINOR:INODE, the device numbers in hexadecimal.
  const char* at = file.c_str();
  // strtoul leaves end on the first character it did not take, which must be the separator:
  // 08:01:5678 gives 8, 1 and the decimal inode 5678.
  char* end = nullptr;
  const unsigned long major_number = std::strtoul(at, &end, 16);
  if (*end != ':') return false;
  const unsigned long minor_number = std::strtoul(end + 1, &end, 16);
  if (*end != ':') return false;
  const unsigned long inode = std::strtoul(end + 1, &end, 10);
  if (*end != '\0') return false;
  if (major_number != major(st.st_dev) || minor_number != minor(st.st_dev) ||
      inode != st.st_ino)
    return false;
  // OFD locks list -1 here, which becomes 0, and the caller then looks on.
  pid = id > 0 ? static_cast<pid_t>(id) : 0;
  return true;
}

}  // namespace

lock_holder find_lock_holder(int fd, lock_family family) {
  lock_holder holder;
  struct stat st {};
  if (fstat(fd, &st) != 0) return holder;
  std::ifstream locks("/proc/locks");
  for (std::string line; std::getline(locks, line);) {
    pid_t pid = 0;
    if (holds(line, st, family, pid) && pid != 0) {
      holder.pid = pid;
      break;
    }
  }
  if (holder.pid == 0) return holder;
  // The owner of /proc/PID is the process's user.
  struct stat process {};
  // The process may have ended since its line was read.
  if (stat(("/proc/" + std::to_string(holder.pid)).c_str(), &process) != 0)
    return holder;
  holder.uid_known = true;
  holder.uid = process.st_uid;
  holder.user = user_name(holder.uid);
  return holder;
}

std::string user_name(uid_t uid) {
  std::ifstream passwd("/etc/passwd");
  const std::string id = std::to_string(uid);
  // name:password:uid:...
  for (std::string line; std::getline(passwd, line);) {
    const std::size_t first = line.find(':');
    if (first == std::string::npos || first == 0) continue;
    const std::size_t second = line.find(':', first + 1);
    if (second == std::string::npos) continue;
    const std::size_t third = line.find(':', second + 1);
    if (third == std::string::npos) continue;
    // The digits are compared as text over the whole field, so 100 does not match 1000.
    if (line.compare(second + 1, third - second - 1, id) == 0)
      return line.substr(0, first);
  }
  return {};
}

}  // namespace platform
