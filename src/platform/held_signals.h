// The signals that end a run from the terminal or the system, held while a
// file is being saved: one that comes before the new file is in place
// cancels the save, which leaves the old file and no temporary; one that
// comes after lets the save finish, be synced and reported. When the scope
// ends, a signal that came meanwhile ends the process as it would have.
#ifndef TARVO_PLATFORM_HELD_SIGNALS_H
#define TARVO_PLATFORM_HELD_SIGNALS_H

#include <signal.h>

namespace platform {

class held_signals {
 public:
  // Blocks SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGALRM, SIGUSR1,
  // SIGUSR2, SIGXCPU, SIGXFSZ, SIGVTALRM and SIGPROF, those not ignored
  // or blocked already.
  held_signals();
  held_signals(const held_signals&) = delete;
  held_signals& operator=(const held_signals&) = delete;
  // Unblocks them: one that came meanwhile ends the process here.
  ~held_signals();

 private:
  sigset_t before_;
  bool blocked_ = false;
};

// True when one of the signals the open scope holds has come and waits;
// false when none has, or no held_signals scope is open.
bool held_signal_pending();

}  // namespace platform

#endif
