#include "platform/held_signals.h"

#include <array>

namespace platform {

namespace {

// Every catchable signal whose default action ends the process.
constexpr std::array ending_signals = {SIGINT,  SIGTERM, SIGHUP,    SIGQUIT,
                                       SIGPIPE, SIGALRM, SIGUSR1,   SIGUSR2,
                                       SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF};

// What the open scope holds: none where no scope is open.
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

held_signals::held_signals() {
  sigset_t held;
  sigemptyset(&held);
  // An ignored signal would not have ended the run: it stays ignored.
  for (const int sig : ending_signals)
    if (!ignored(sig)) sigaddset(&held, sig);
  blocked_ = sigprocmask(SIG_BLOCK, &held, &before_) == 0;
  if (!blocked_) return;
  // Nor would one blocked already: it stays as it was.
  for (const int sig : ending_signals)
    if (sigismember(&before_, sig) == 1) sigdelset(&held, sig);
  holding = held;
}

held_signals::~held_signals() {
  if (!blocked_) return;
  sigemptyset(&holding);
  (void)sigprocmask(SIG_SETMASK, &before_, nullptr);
}

bool held_signal_pending() {
  sigset_t pending;
  if (sigpending(&pending) != 0) return false;
  for (const int sig : ending_signals)
    if (sigismember(&holding, sig) == 1 && sigismember(&pending, sig) == 1)
      return true;
  return false;
}

}  // namespace platform
