// Who holds a lock on a file, as /proc/locks tells it: the process, where a
// lock of its kind lists one (an OFD lock lists none), and its user.
#ifndef TARVO_PLATFORM_LOCK_HOLDER_H
#define TARVO_PLATFORM_LOCK_HOLDER_H

#include <sys/types.h>

#include <string>

namespace platform {

struct lock_holder {
  pid_t pid = 0;  // 0 where no process can be told
  bool uid_known = false;
  uid_t uid = 0;
  std::string user;  // its name in /etc/passwd, or empty
};

// Which locks are looked for: flock(2) ones, or fcntl(2) ones (POSIX and
// OFD locks).
enum class lock_family { flock, fcntl };

// The first process listed holding a lock of `family` on the file that `fd`
// reads; a holder with pid 0 where none is listed or /proc cannot tell.
lock_holder find_lock_holder(int fd, lock_family family);

// The name of `uid` in /etc/passwd, read directly (no name service), or
// empty where it is not there.
std::string user_name(uid_t uid);

}  // namespace platform

#endif
