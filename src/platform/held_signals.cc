#include "platform/held_signals.h"

namespace platform {

namespace {

// What the open scopes hold: none where no scope is open.
sigset_t holding = [] {
  sigset_t none;
  sigemptyset(&none);
  return none;
}();

bool ignored(int sig) {
  struct sigaction action {};
  return sigaction(sig, nullptr, &action) == 0 && action.sa_handler == SIG_IGN;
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

}  // namespace platform
