#include "platform/target_lock.h"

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
  return static_cast<double>(t.tv_sec - start.tv_sec) +
         static_cast<double>(t.tv_nsec - start.tv_nsec) / 1e9;
}

void sleep_a_poll() {
  timespec pause{0, poll_nanoseconds};
  while (nanosleep(&pause, &pause) != 0 && errno == EINTR) {
  }
}

}  // namespace

lock_waiter::lock_waiter(int wait_seconds, std::function<void()> on_wait)
    : start_(now()),
      wait_seconds_(wait_seconds),
      on_wait_(std::move(on_wait)) {}

bool lock_waiter::expired() const {
  return seconds_since(start_) >= wait_seconds_;
}

lock_outcome lock_waiter::lock(int fd) {
  for (;;) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return lock_outcome::locked;
    if (errno == ENOLCK || errno == EOPNOTSUPP || errno == EINVAL)
      return lock_outcome::unsupported;
    if (errno != EWOULDBLOCK && errno != EINTR) return lock_outcome::failed;
    if (expired()) return lock_outcome::timed_out;
    if (held_signal_pending()) {
      errno = EINTR;
      return lock_outcome::failed;
    }
    if (!told_ && seconds_since(start_) >= seconds_before_note) {
      told_ = true;
      if (on_wait_) on_wait_();
    }
    sleep_a_poll();
  }
}

}  // namespace platform
