// Taking turns at writing one file: an exclusive flock(2) lock on the file
// itself, so that every name that reaches it (hard links in other
// directories too) takes the same lock, or on its directory while the file
// does not exist yet. The kernel drops it when the descriptor is closed or
// the process ends, however it ends, and no lock file is left behind.
#ifndef TARVO_PLATFORM_TARGET_LOCK_H
#define TARVO_PLATFORM_TARGET_LOCK_H

#include <ctime>
#include <functional>

namespace platform {

enum class lock_outcome {
  locked,
  unsupported,  // the file system cannot lock: no lock, go on without
  timed_out,    // another held it until the wait was over
  failed,       // errno tells why
};

// Waits for locks with one deadline, however many it tries.
class lock_waiter {
 public:
  // `on_wait` is called once, when a wait has gone on for about a second.
  lock_waiter(int wait_seconds, std::function<void()> on_wait);

  // Takes the lock on `fd`, trying again every few milliseconds until the
  // deadline; with a wait of 0 it tries once. A signal held meanwhile
  // (held_signals) ends the wait: failed, errno EINTR.
  lock_outcome lock(int fd);

 private:
  bool expired() const;

  timespec start_{};
  int wait_seconds_;
  std::function<void()> on_wait_;
  bool told_ = false;
};

}  // namespace platform

#endif
