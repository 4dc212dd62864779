#include "platform/signals.h"

#include <unistd.h>

#include <csignal>

namespace platform {

namespace {

// What the open held_signals scopes hold: none where no scope is open.
sigset_t holding = [] {
  sigset_t none;
  sigemptyset(&none);
  return none;
}();

bool ignored(int sig) {
  struct sigaction action {};
  return sigaction(sig, nullptr, &action) == 0 &&
         action.sa_handler == SIG_IGN;  // NOLINT(cert-err33-c)
}

volatile std::sig_atomic_t came_flags[NSIG] = {};

extern "C" void note_signal(int signal) {
  if (signal > 0 && signal < NSIG) came_flags[signal] = 1;
}

}  // namespace

held_signals::held_signals() : outer_(holding) {
  sigset_t held;
  sigemptyset(&held);
  // An ignored signal would not have ended the run: it stays ignored.
  for (const int sig : ending_signals)
    if (!ignored(sig)) sigaddset(&held, sig);
  blocked_ = sigprocmask(SIG_BLOCK, &held, &before_) == 0;
  if (!blocked_) return;
  // Nor would one blocked already, unless an outer scope holds it.
  for (const int sig : ending_signals)
    if (sigismember(&before_, sig) == 1 && sigismember(&outer_, sig) != 1)
      sigdelset(&held, sig);
  holding = held;
}

held_signals::~held_signals() {
  if (!blocked_) return;
  holding = outer_;
  (void)sigprocmask(SIG_SETMASK, &before_, nullptr);
}

int pending_held_signal() {
  sigset_t pending;
  if (sigpending(&pending) != 0) return 0;
  for (const int sig : ending_signals)
    if (sigismember(&holding, sig) == 1 && sigismember(&pending, sig) == 1)
      return sig;
  return 0;
}

void remove_held(sigset_t& mask) {
  for (const int sig : ending_signals)
    if (sigismember(&holding, sig) == 1) sigdelset(&mask, sig);
}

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

editor_signals::editor_signals() {
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = SIG_IGN;  // NOLINT(cert-err33-c)
  for (int i = 0; i < 2; ++i) (void)sigaction(given[i], &action, &old_[i]);
  action.sa_handler = SIG_DFL;  // NOLINT(cert-err33-c)
  (void)sigaction(given[2], &action, &old_[2]);
  sigset_t dropped;
  sigemptyset(&dropped);
  for (int i = 0; i < 2; ++i) sigaddset(&dropped, given[i]);
  (void)sigprocmask(SIG_UNBLOCK, &dropped, &found_);
  child_mask_ = found_;
  remove_held(child_mask_);
}

editor_signals::~editor_signals() {
  sigset_t reblock;
  sigemptyset(&reblock);
  for (int i = 0; i < 2; ++i)
    if (sigismember(&found_, given[i]) == 1) sigaddset(&reblock, given[i]);
  (void)sigprocmask(SIG_BLOCK, &reblock, nullptr);
  restore();
}

void editor_signals::restore() const {
  for (int i = 0; i < 3; ++i) (void)sigaction(given[i], &old_[i], nullptr);
}

void end_by_signal(int signal) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;  // NOLINT(cert-err33-c)
  sigemptyset(&action.sa_mask);
  (void)sigaction(signal, &action, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  (void)sigprocmask(SIG_UNBLOCK, &only, nullptr);
  (void)raise(signal);
  // cppcheck-suppress unreachableCode
  _exit(128 + signal);
}

}  // namespace platform
