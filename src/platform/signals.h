// Signals, in one place: the one table of the signals that end a run and
// what each scope of the run does with them, the one scope type that does
// it, and the end of a run that one of them interrupted.
#ifndef TARVO_PLATFORM_SIGNALS_H
#define TARVO_PLATFORM_SIGNALS_H

#include <signal.h>

#include <array>
#include <cstdint>

namespace platform {

// What a scope does with a signal while it lasts.
enum class signal_use : std::uint8_t {
  left,     // nothing: it stays as it was (an outer scope may hold it)
  held,     // blocked; one that came acts as it would have when the scope
            // ends, unless an outer scope holds it too
  caught,   // blocked, except inside a wait with wait_mask(), where one that
            // comes is noted (came) and ends the wait; one that came stays
            // blocked when the scope ends, for the run to end by it
            // (end_by_signal) once it has said what it did
  dropped,  // ignored, and let through: none is kept for later by an outer
            // scope that holds it
};

// The scopes a run opens.
enum class signals_during : std::uint8_t {
  save,    // a file is saved: one that comes before the new file is in
           // place cancels the save, which leaves the old file and no
           // temporary; one after lets it finish, be synced and reported
  answer,  // the run waits for the user's answer
  editor,  // the editor runs: Ctrl-C and Ctrl-\ are its own, as
           // system(3) has them; a closed terminal or a termination ends
           // the wait (not the editor), and so does the editor's end
};

struct signal_row {
  int signal;
  // Its default action ends the process. Such a signal the process ignores
  // stays ignored where it would be held or caught: it would not have ended
  // the run.
  bool ends_run;
  std::array<signal_use, 3> use;  // by signals_during
};

// The one table: every catchable signal whose default action ends the
// process, and SIGCHLD, which tells a wait that the editor ended.
inline constexpr std::array<signal_row, 13> signal_table = [] {
  using enum signal_use;
  // clang-format off
  return std::array<signal_row, 13>{{
      // signal    ends    save    answer  editor
      {SIGINT,     true,  {held,  caught, dropped}},
      {SIGTERM,    true,  {held,  caught, caught}},
      {SIGHUP,     true,  {held,  caught, caught}},
      {SIGQUIT,    true,  {held,  caught, dropped}},
      {SIGPIPE,    true,  {held,  caught, left}},
      {SIGALRM,    true,  {held,  caught, left}},
      {SIGUSR1,    true,  {held,  caught, left}},
      {SIGUSR2,    true,  {held,  caught, left}},
      {SIGXCPU,    true,  {held,  caught, left}},
      {SIGXFSZ,    true,  {held,  caught, left}},
      {SIGVTALRM,  true,  {held,  caught, left}},
      {SIGPROF,    true,  {held,  caught, left}},
      // Caught even where it is ignored: an inherited ignore would reap
      // the editor unseen by waitpid.
      {SIGCHLD,    false, {left,  left,   caught}},
  }};
  // clang-format on
}();

// Puts the signals of the table to their use during `what` for as long as
// it lasts; a scope inside another holds what the outer one holds too. When
// it ends, it puts back the actions and the mask it found, but for the
// signals held (one that came meanwhile ends the process there) and caught
// (one that came stays blocked).
class signal_scope {
 public:
  explicit signal_scope(signals_during what);
  signal_scope(const signal_scope&) = delete;
  signal_scope& operator=(const signal_scope&) = delete;
  ~signal_scope();

  // The mask to wait with (sigsuspend, ppoll): the one found, the caught
  // and dropped signals let through.
  const sigset_t& wait_mask() const { return wait_mask_; }
  // The first signal that ends a run, in the table's order, that the
  // scope caught and that came since it began; or 0.
  int came() const;
  // The run is to end by a signal: every caught signal stays blocked when
  // the scope ends, so that none ends it before it has said what it did.
  void keep_blocked() { keep_blocked_ = true; }

  // For a child that is to start as the process did: puts back the actions
  // found (safe after fork), and the mask the process had before any scope
  // held a signal.
  void restore_actions() const;
  const sigset_t& child_mask() const { return child_mask_; }

 private:
  signal_use use_[signal_table.size()] = {};  // as taken: `left` if ignored
  struct sigaction old_[signal_table.size()] = {};
  sigset_t before_{};
  sigset_t outer_{};  // what the scopes around this one hold
  sigset_t wait_mask_{};
  sigset_t child_mask_{};
  bool blocked_ = false;
  bool holds_ = false;
  bool keep_blocked_ = false;
};

// One of the signals the open scopes hold that has come and waits, or 0
// when none has, or no scope holds any.
int pending_held_signal();
inline bool held_signal_pending() { return pending_held_signal() != 0; }

// Ends the process by `signal` as its default action would, whatever
// action and mask it has now; exits with 128 + `signal` should it survive.
[[noreturn]] void end_by_signal(int signal);

}  // namespace platform

#endif
