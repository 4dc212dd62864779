#include "platform/signals.h"

#include <unistd.h>

#include <csignal>
#include <cstddef>

namespace platform {

namespace {

// What the open scopes hold: none where no scope holds any.
sigset_t holding = [] {
  sigset_t none;
  sigemptyset(&none);
  return none;
}();

volatile std::sig_atomic_t came_flags[NSIG] = {};

extern "C" void note_signal(int signal) {
  if (signal > 0 && signal < NSIG) came_flags[signal] = 1;
}

bool noted(int signal) { return came_flags[signal] != 0; }

bool ignored(const struct sigaction& action) {
  return action.sa_handler == SIG_IGN;  // NOLINT(cert-err33-c)
}

sigset_t empty_set() {
  sigset_t set;
  sigemptyset(&set);
  return set;
}

}  // namespace

signal_scope::signal_scope(signals_during what) : outer_(holding) {
  const auto column = static_cast<std::size_t>(what);
  sigset_t blocked = empty_set();
  sigset_t dropped = empty_set();
  struct sigaction ignore {};
  sigemptyset(&ignore.sa_mask);
  ignore.sa_handler = SIG_IGN;  // NOLINT(cert-err33-c)
  for (std::size_t i = 0; i < signal_table.size(); ++i) {
    const signal_row& row = signal_table[i];
    signal_use use = row.use[column];
    if (use == signal_use::left) continue;
    if (use == signal_use::dropped) {
      if (sigaction(row.signal, &ignore, &old_[i]) != 0) continue;
      sigaddset(&dropped, row.signal);
    } else {
      if (use == signal_use::caught) came_flags[row.signal] = 0;
      if (sigaction(row.signal, nullptr, &old_[i]) != 0 ||
          (row.ends_run && ignored(old_[i])))
        continue;
      sigaddset(&blocked, row.signal);
    }
    use_[i] = use;
  }
  blocked_ = sigprocmask(SIG_BLOCK, &blocked, &before_) == 0;
  if (!blocked_) {
    restore_actions();
    return;
  }
  if (!sigisemptyset(&dropped))
    (void)sigprocmask(SIG_UNBLOCK, &dropped, nullptr);
  wait_mask_ = before_;
  child_mask_ = before_;
  struct sigaction note {};
  note.sa_handler = note_signal;  // NOLINT(cert-err33-c)
  sigfillset(&note.sa_mask);
  note.sa_flags = 0;  // no SA_RESTART: the wait is to end
  sigset_t held = outer_;
  for (std::size_t i = 0; i < signal_table.size(); ++i) {
    const int sig = signal_table[i].signal;
    switch (use_[i]) {
      case signal_use::held:
        // One blocked already would not have ended the run either, unless
        // an outer scope holds it.
        if (sigismember(&before_, sig) != 1 || sigismember(&outer_, sig) == 1)
          sigaddset(&held, sig);
        holds_ = true;
        break;
      case signal_use::caught:
        (void)sigaction(sig, &note, nullptr);
        [[fallthrough]];
      case signal_use::dropped:
        sigdelset(&wait_mask_, sig);
        break;
      case signal_use::left:
        break;
    }
    if (sigismember(&outer_, sig) == 1) sigdelset(&child_mask_, sig);
  }
  if (holds_) holding = held;
}

signal_scope::~signal_scope() {
  if (!blocked_) return;
  if (holds_) holding = outer_;
  // The caught signals get their actions back while they are blocked; a
  // dropped one is blocked again, where it was, before its action comes
  // back. One that came stays blocked: the run ends by it once it has said
  // what became of the edit, and a second one (a hangup reaches a process
  // more than once) must not end it silently before that.
  sigset_t mask = before_;
  for (std::size_t i = 0; i < signal_table.size(); ++i) {
    if (use_[i] != signal_use::caught) continue;
    const int sig = signal_table[i].signal;
    (void)sigaction(sig, &old_[i], nullptr);
    if (keep_blocked_ || noted(sig)) sigaddset(&mask, sig);
  }
  (void)sigprocmask(SIG_SETMASK, &mask, nullptr);
  for (std::size_t i = 0; i < signal_table.size(); ++i)
    if (use_[i] == signal_use::dropped)
      (void)sigaction(signal_table[i].signal, &old_[i], nullptr);
}

void signal_scope::restore_actions() const {
  for (std::size_t i = 0; i < signal_table.size(); ++i)
    if (use_[i] == signal_use::caught || use_[i] == signal_use::dropped)
      (void)sigaction(signal_table[i].signal, &old_[i], nullptr);
}

int signal_scope::came() const {
  for (std::size_t i = 0; i < signal_table.size(); ++i)
    if (use_[i] == signal_use::caught && signal_table[i].ends_run &&
        noted(signal_table[i].signal))
      return signal_table[i].signal;
  return 0;
}

int pending_held_signal() {
  sigset_t pending;
  if (sigpending(&pending) != 0) return 0;
  for (const signal_row& row : signal_table)
    if (sigismember(&holding, row.signal) == 1 &&
        sigismember(&pending, row.signal) == 1)
      return row.signal;
  return 0;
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
