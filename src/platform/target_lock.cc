/*
 * Takes file locks by asking without blocking, again and again, until the lock is granted, cannot
 * be had, or the wait ends. lock() picks the kinds of lock from the descriptors it gets, and
 * take() loops over try_lock() and sorts its errno into an outcome. The start time and told_
 * belong to the waiter, so successive locks share one deadline and one notice.
 */
#include "platform/target_lock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <utility>

#include "platform/held_signals.h"

namespace platform {

namespace {

constexpr long poll_nanoseconds = 10'000'000;  // 10 ms
constexpr double seconds_before_note = 1.0;

timespec now() {
  timespec t{};
  (void)clock_gettime(CLOCK_MONOTONIC, &t);
  return t;
}

double seconds_since(const timespec& start) {
  const timespec t = now();
  // The nanosecond part may be negative, and the seconds make up for it: from 5.9 s to 6.1 s gives
  // 1 - 0.8 = 0.2.
  return static_cast<double>(t.tv_sec - start.tv_sec) +
         static_cast<double>(t.tv_nsec - start.tv_nsec) / 1e9;
}

void sleep_a_poll() {
  timespec pause{0, poll_nanoseconds};
  // An interrupted nanosleep stores the time left in pause, so the next round sleeps only the
  // remainder.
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
  // EINTR counts as held, so take() tries again once it has checked the deadline and the signals.
  return error == EWOULDBLOCK || error == EAGAIN || error == EACCES ||
         error == EINTR;
}

// NFS, for one, may refuse a lock for the descriptor's mode (EBADF) or
// have none (ENOLCK); EINVAL: a kernel without OFD locks.
bool cannot_lock(int error) {
  return error == ENOLCK || error == EOPNOTSUPP || error == EINVAL ||
         error == EBADF;
}

}  // namespace

lock_waiter::lock_waiter(int wait_seconds,
                         std::function<void(const lock_holder&)> on_wait)
    : start_(now()),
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
      if (on_wait_) on_wait_(find_lock_holder(fd, family));
    }
    sleep_a_poll();
  }
}

lock_outcome lock_waiter::lock(int read_fd, int write_fd) {
  if (write_fd != -1) return take(write_fd, lock_family::fcntl, F_WRLCK);
  const lock_outcome apart = take(read_fd, lock_family::flock, F_WRLCK);
  if (apart != lock_outcome::locked && apart != lock_outcome::unsupported)
    return apart;
  // If this step times out or fails, an flock already taken stays with the open file description
  // until that is closed.
  const lock_outcome read = take(read_fd, lock_family::fcntl, F_RDLCK);
  return read == lock_outcome::locked ? apart : read;
}

}  // namespace platform
