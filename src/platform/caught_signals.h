// Signals that a run waiting on someone else (the editor, the user's
// answer) takes note of instead of ending by them.
#ifndef TARVO_PLATFORM_CAUGHT_SIGNALS_H
#define TARVO_PLATFORM_CAUGHT_SIGNALS_H

#include <signal.h>

#include <initializer_list>
#include <span>

namespace platform {

// While the scope lasts, the signals given are blocked, except inside a
// wait that unblocks them with wait_mask() (sigsuspend, ppoll), where one
// that comes is noted by a handler and ends the wait. Signals the process
// ignores stay ignored and are not caught. The scope puts back the actions
// and the mask it found, but a signal that came stays blocked, for the run
// to end by it (end_by_signal) once it has said what it did.
class caught_signals {
 public:
  explicit caught_signals(std::span<const int> signals);
  explicit caught_signals(std::initializer_list<int> signals)
      : caught_signals(std::span(signals.begin(), signals.size())) {}
  caught_signals(const caught_signals&) = delete;
  caught_signals& operator=(const caught_signals&) = delete;
  ~caught_signals();

  // The mask to wait with: the one found, the caught signals let through.
  const sigset_t& wait_mask() const { return wait_mask_; }
  // Whether `signal` came since the scope began.
  static bool came(int signal);
  // The run is to end by a signal: every caught signal stays blocked when
  // the scope ends, so that none ends it before it has said what it did.
  void keep_blocked() { keep_blocked_ = true; }

 private:
  static constexpr int most = 16;
  int signals_[most] = {};
  struct sigaction old_[most] = {};
  int count_ = 0;
  sigset_t before_{};
  sigset_t wait_mask_{};
  bool keep_blocked_ = false;
};

}  // namespace platform

#endif
