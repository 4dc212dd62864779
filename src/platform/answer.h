// A question put to the person at the terminal.
#ifndef TARVO_PLATFORM_ANSWER_H
#define TARVO_PLATFORM_ANSWER_H

#include <string>

namespace platform {

// Whether standard input is a terminal, so that there is someone to ask.
bool standard_input_is_terminal();

enum class answer_read {
  line,         // a line was read, its line end taken off
  end,          // standard input ended, or could not be read
  interrupted,  // one of the ending signals came: `signal`
};

// Reads one line from standard input, a byte at a time, so that nothing
// after it is taken from the terminal. A signal that would end tarvo while
// it waits ends the wait instead; the caller tells what it kept and ends by
// it (end_by_signal).
answer_read read_answer(std::string& line, int& signal);

}  // namespace platform

#endif
