// The controlling terminal, for a question put to the person at it.
#ifndef TARVO_PLATFORM_TERMINAL_H
#define TARVO_PLATFORM_TERMINAL_H

#include <string>
#include <string_view>

namespace platform {

// The controlling terminal (/dev/tty), opened for a question, or -1 where
// the run has none: standard error may go to a log.
int open_terminal();

void close_terminal(int fd);

// Whether standard input is a terminal (isatty); false where it is closed,
// a file or a pipe.
bool input_is_terminal();

// Writes all of `text` to the terminal; 0 or the errno.
int write_terminal(int fd, std::string_view text);

enum class answer_read {
  line,         // a line was read, its line end taken off
  end,          // the input ended, or could not be read
  interrupted,  // one of the ending signals came: `signal`
};

// Reads one line from the terminal `fd`, a byte at a time, so that nothing
// after it is taken from it. A signal that would end tarvo while
// it waits ends the wait instead; the caller tells what it kept and ends by
// it (end_by_signal).
answer_read read_answer(int fd, std::string& line, int& signal);

}  // namespace platform

#endif
