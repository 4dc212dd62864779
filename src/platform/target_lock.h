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
#ifndef TARVO_PLATFORM_TARGET_LOCK_H
#define TARVO_PLATFORM_TARGET_LOCK_H

#include <ctime>
#include <functional>

#include "platform/lock_holder.h"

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
  // `on_wait` is called once, when a wait has gone on for about a second,
  // with the lock's holder as far as it can be told.
  lock_waiter(int wait_seconds,
              std::function<void(const lock_holder&)> on_wait);

  // Takes the lock on the file that `read_fd` reads, through `write_fd`
  // where that is open for writing it (else -1), trying again every few
  // milliseconds until the deadline; with a wait of 0 it tries once. A
  // signal held meanwhile (held_signals) ends the wait: failed, errno EINTR.
  // Where a lock cannot be taken for another reason than its holder, what
  // can be is, and the outcome is `unsupported`.
  lock_outcome lock(int read_fd, int write_fd);

 private:
  bool expired() const;
  lock_outcome take(int fd, lock_family family, short type);

  timespec start_{};
  int wait_seconds_;
  std::function<void(const lock_holder&)> on_wait_;
  bool told_ = false;
};

}  // namespace platform

#endif
