#include "platform/target_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <utility>

#include "platform/file_io.h"

namespace platform {

namespace {

constexpr long poll_nanoseconds = 10'000'000;  // 10 ms
constexpr int polls_before_note = 100;         // about a second

void sleep_a_poll() {
  timespec pause{0, poll_nanoseconds};
  while (nanosleep(&pause, &pause) != 0 && errno == EINTR) {
  }
}

bool lock_blocking(int fd) {
  for (;;) {
    if (flock(fd, LOCK_EX) == 0) return true;
    if (errno != EINTR) return false;
  }
}

// Tries for about a second without blocking, so that a wait can be told;
// then says so and blocks.
bool lock_waiting(int fd, const std::function<void()>& on_wait) {
  for (int poll = 0; poll < polls_before_note; ++poll) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno != EWOULDBLOCK && errno != EINTR) return false;
    sleep_a_poll();
  }
  on_wait();
  return lock_blocking(fd);
}

}  // namespace

target_lock::target_lock(target_lock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), result_(other.result_) {}

target_lock& target_lock::operator=(target_lock&& other) noexcept {
  if (this != &other) {
    release();
    fd_ = std::exchange(other.fd_, -1);
    result_ = other.result_;
  }
  return *this;
}

target_lock::~target_lock() { release(); }

void target_lock::release() {
  // Closing the descriptor drops the lock.
  if (fd_ != -1) (void)close(fd_);
  fd_ = -1;
}

target_lock target_lock::take(const std::string& path,
                              const std::function<void()>& on_wait) {
  target_lock lock;
  std::string target;
  if (!resolve_links(path, target)) return lock;
  lock.fd_ =
      open(directory_of(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (lock.fd_ == -1) {
    if (errno == ENOENT || errno == ENOTDIR)
      lock.result_ = outcome::no_directory;
    return lock;
  }
  if (lock_waiting(lock.fd_, on_wait)) {
    lock.result_ = outcome::locked;
  } else {
    lock.release();
  }
  return lock;
}

}  // namespace platform
