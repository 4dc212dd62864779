// Signals, in one place: the one table of the signals that end a run, and
// what becomes of them while a file is saved (held), while the run waits on
// someone else (caught), while the editor runs (given to it), and at the end
// of a run that one of them interrupted.
#ifndef TARVO_PLATFORM_SIGNALS_H
#define TARVO_PLATFORM_SIGNALS_H

#include <signal.h>

#include <array>
#include <initializer_list>
#include <span>

namespace platform {

// Every catchable signal whose default action ends the process.
inline constexpr std::array ending_signals = {
    SIGINT,  SIGTERM, SIGHUP,  SIGQUIT, SIGPIPE,   SIGALRM,
    SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF};

// Held while a file is being saved: one that comes before the new file is
// in place cancels the save, which leaves the old file and no temporary;
// one that comes after lets the save finish, be synced and reported. When
// the scope ends, a signal that came meanwhile ends the process as it
// would have.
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

// Caught: signals that a run waiting on someone else (the editor, the
// user's answer) takes note of instead of ending by them.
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

// Given to the editor: for the scope SIGINT and SIGQUIT are ignored, as
// system(3) does, and SIGCHLD has its default action, which waitpid needs
// (an inherited SIG_IGN would reap the editor unseen). SIGINT and SIGQUIT
// are let through meanwhile, so that those the terminal sends the editor
// are dropped, not kept for later by a scope that holds them
// (held_signals); they are blocked again before their actions come back.
// The actions and the mask found are kept for the child.
class editor_signals {
 public:
  editor_signals();
  editor_signals(const editor_signals&) = delete;
  editor_signals& operator=(const editor_signals&) = delete;
  ~editor_signals();

  // Puts back the actions found; safe after fork.
  void restore() const;
  // The mask the process had before any of its scopes of signals.
  const sigset_t& child_mask() const { return child_mask_; }

 private:
  static constexpr int given[3] = {SIGINT, SIGQUIT, SIGCHLD};
  struct sigaction old_[3] = {};
  sigset_t found_{};
  sigset_t child_mask_{};
};

// Ends the process by `signal` as its default action would, whatever
// action and mask it has now; exits with 128 + `signal` should it survive.
[[noreturn]] void end_by_signal(int signal);

}  // namespace platform

#endif
