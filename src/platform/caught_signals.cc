#include "platform/caught_signals.h"

#include <csignal>

namespace platform {

namespace {

volatile std::sig_atomic_t came_flags[NSIG] = {};

extern "C" void note_signal(int signal) {
  if (signal > 0 && signal < NSIG) came_flags[signal] = 1;
}

}  // namespace

caught_signals::caught_signals(std::span<const int> signals) {
  for (const int signal : signals)
    if (signal > 0 && signal < NSIG) came_flags[signal] = 0;
  sigset_t blocked;
  sigemptyset(&blocked);
  for (const int signal : signals) {
    if (count_ == most) break;
    struct sigaction old {};
    if (sigaction(signal, nullptr, &old) != 0 ||
        old.sa_handler == SIG_IGN)  // NOLINT(cert-err33-c)
      continue;
    sigaddset(&blocked, signal);
    signals_[count_] = signal;
    old_[count_] = old;
    ++count_;
  }
  (void)sigprocmask(SIG_BLOCK, &blocked, &before_);
  wait_mask_ = before_;
  struct sigaction action {};
  action.sa_handler = note_signal;  // NOLINT(cert-err33-c)
  sigfillset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: the wait is to end
  for (int i = 0; i < count_; ++i) {
    sigdelset(&wait_mask_, signals_[i]);
    (void)sigaction(signals_[i], &action, nullptr);
  }
}

caught_signals::~caught_signals() {
  // A signal that came stays blocked: the run ends by it once it has said
  // what became of the edit, and a second one (a hangup reaches a process
  // more than once) must not end it silently before that.
  sigset_t mask = before_;
  for (int i = 0; i < count_; ++i) {
    (void)sigaction(signals_[i], &old_[i], nullptr);
    if (keep_blocked_ || came(signals_[i])) sigaddset(&mask, signals_[i]);
  }
  (void)sigprocmask(SIG_SETMASK, &mask, nullptr);
}

bool caught_signals::came(int signal) {
  return signal > 0 && signal < NSIG && came_flags[signal] != 0;
}

}  // namespace platform
