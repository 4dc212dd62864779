#include "platform/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/io.h"
#include "platform/signals.h"

namespace platform {

namespace {

constexpr std::size_t longest_answer = 4096;

}  // namespace

int open_terminal() {
  const int fd =
      retry([] { return open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC); });
  return fd;
}

void close_terminal(int fd) { (void)close(fd); }

// isatty's errno (EBADF, ENOTTY) says only what its answer does.
bool input_is_terminal() { return isatty(STDIN_FILENO) == 1; }

int write_terminal(int fd, std::string_view text) {
  return write_all(fd, text);
}

answer_read read_answer(int fd, std::string& line, int& signal) {
  line.clear();
  signal = 0;
  const signal_scope caught(signals_during::answer);
  for (;;) {
    pollfd input{fd, POLLIN, 0};
    // The signals are let through only inside the wait, so none is missed
    // between a look at them and the wait.
    const int ready = ppoll(&input, 1, nullptr, &caught.wait_mask());
    // Checked before the result of ppoll(), so a signal wins even when input is ready too.
    signal = caught.came();
    if (signal != 0) return answer_read::interrupted;
    if (ready == -1 && errno == EINTR) continue;
    if (ready == -1) return answer_read::end;
    char c = 0;
    const ssize_t n = read(fd, &c, 1);
    if (n == -1 && (errno == EINTR || errno == EAGAIN)) continue;
    // Input that ends after "ye" without a line end still counts as the line "ye".
    if (n <= 0) return line.empty() ? answer_read::end : answer_read::line;
    if (c == '\n') return answer_read::line;
    // Bytes past the limit are read but dropped, so the rest of an overlong line is not taken for
    // the next answer.
    if (line.size() < longest_answer) line.push_back(c);
  }
}

}  // namespace platform
