// The signals that end a run from the terminal or the system, held while a
// file is being saved: one that comes before the new file is in place
// cancels the save, which leaves the old file and no temporary; one that
// comes after lets the save finish, be synced and reported. When the scope
// ends, a signal that came meanwhile ends the process as it would have.
#ifndef TARVO_PLATFORM_HELD_SIGNALS_H
#define TARVO_PLATFORM_HELD_SIGNALS_H

#include <signal.h>

#include <array>

namespace platform {

// Every catchable signal whose default action ends the process.
inline constexpr std::array ending_signals = {
    SIGINT,  SIGTERM, SIGHUP,  SIGQUIT, SIGPIPE,   SIGALRM,
    SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF};

class held_signals {
 public:
  // Blocks the ending signals, those not ignored or blocked already. A
  // scope inside another holds what the outer one holds too.
  held_signals();
  held_signals(const held_signals&) = delete;
  held_signals& operator=(const held_signals&) = delete;
  // Unblocks them: one that came meanwhile ends the process here, unless
  // an outer scope still holds it.
  ~held_signals();

 private:
  sigset_t before_;
  sigset_t outer_;  // what the scopes around this one hold
  bool blocked_ = false;
};

// One of the signals the open scopes hold that has come and waits, or 0
// when none has, or no held_signals scope is open.
int pending_held_signal();
inline bool held_signal_pending() { return pending_held_signal() != 0; }

// Takes the signals the open scopes hold out of `mask`: the mask the
// process had before them, for a child that is to start as it did.
void remove_held(sigset_t& mask);

}  // namespace platform

#endif
