#ifndef TARVO_PLATFORM_TARGET_LOCK_H
#define TARVO_PLATFORM_TARGET_LOCK_H

#include <functional>
#include <string>

namespace platform {

// An exclusive lock for writing one score file, which two merges into the
// same file take in turn. It is an flock(2) lock on the directory that
// holds the file (symbolic links followed): the directory is there before a
// new file is, the rename that replaces the file leaves it, and every
// spelling of the file reaches it. The kernel drops the lock when the
// process ends, however it ends, and no lock file is left behind.
class target_lock {
 public:
  enum class outcome {
    locked,
    cannot_lock,   // the file system or the directory does not allow it
    no_directory,  // nothing there to lock, nor to write
  };

  target_lock() = default;
  target_lock(target_lock&& other) noexcept;
  target_lock& operator=(target_lock&& other) noexcept;
  target_lock(const target_lock&) = delete;
  target_lock& operator=(const target_lock&) = delete;
  ~target_lock();

  // Takes the lock for the file at `path`, waiting as long as another
  // holds it; `on_wait` is called once, when about a second has gone by.
  static target_lock take(const std::string& path,
                          const std::function<void()>& on_wait);

  outcome result() const { return result_; }

  // Lets the lock go before the end of the process.
  void release();

 private:
  int fd_ = -1;
  outcome result_ = outcome::cannot_lock;
};

}  // namespace platform

#endif
