// What the exit status tells a script.
#ifndef TARVO_OUTPUT_EXIT_STATUS_H
#define TARVO_OUTPUT_EXIT_STATUS_H

// The run did all it was asked.
inline constexpr int status_done = 0;
// The run failed: nothing written, a file not shown, or standard output
// not written.
inline constexpr int status_failed = 1;
// The command line was refused; nothing read or written.
inline constexpr int status_refused = 2;
// A merge, import or edit did the rest, but left a file out or read one only
// in part.
inline constexpr int status_left_out = 3;

// The status of a run to which both apply: the first of refused, failed and
// left out. Any other status (ended by a signal) is kept as it is.
constexpr int first_of(int a, int b) {
  const auto rank = [](int s) {
    return s == status_refused    ? 0
           : s == status_failed   ? 1
           : s == status_left_out ? 2
                                  : 3;
  };
  if (a > status_left_out) return a;
  if (b > status_left_out) return b;
  return rank(b) < rank(a) ? b : a;
}

#endif
