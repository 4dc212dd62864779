#include "platform/terminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>

namespace {

// A pseudo-terminal for the scope.
class terminal_input {
 public:
  terminal_input() {
    EXPECT_EQ(openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
  }
  ~terminal_input() {
    close(slave_);
    close(master_);
  }
  int fd() const { return slave_; }
  void type(const std::string& text) const {
    EXPECT_EQ(write(master_, text.data(), text.size()),
              static_cast<ssize_t>(text.size()));
  }

 private:
  int master_ = -1;
  int slave_ = -1;
};

TEST(Answer, OneLineAtATimeFromTheTerminal) {
  const terminal_input terminal;
  terminal.type("no\n\nyes\n");
  std::string line;
  int signal = -1;
  for (const char* expected : {"no", "", "yes"}) {
    EXPECT_EQ(platform::read_answer(terminal.fd(), line, signal),
              platform::answer_read::line);
    EXPECT_EQ(line, expected);
    EXPECT_EQ(signal, 0);
  }
  terminal.type("\x04");  // Ctrl-D: the end of the input
  EXPECT_EQ(platform::read_answer(terminal.fd(), line, signal),
            platform::answer_read::end);
}

TEST(Answer, ASignalEndsTheWait) {
  const terminal_input terminal;
  // A closed terminal, Ctrl-\ as well as Ctrl-C, and any other signal that
  // would end the run.
  for (const int sent : {SIGHUP, SIGQUIT, SIGUSR1}) {
    std::string line;
    int signal = 0;
    // The signal comes while it waits, or just before: either way it is seen.
    const pid_t parent = getpid();
    const pid_t sender = fork();
    ASSERT_NE(sender, -1);
    if (sender == 0) {
      usleep(200000);
      (void)kill(parent, sent);
      _exit(0);
    }
    EXPECT_EQ(platform::read_answer(terminal.fd(), line, signal),
              platform::answer_read::interrupted);
    EXPECT_EQ(signal, sent);
    EXPECT_EQ(waitpid(sender, nullptr, 0), sender);
    // The signal stays blocked, for the run to end by it.
    sigset_t mask;
    sigprocmask(SIG_SETMASK, nullptr, &mask);
    EXPECT_EQ(sigismember(&mask, sent), 1);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, sent);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
  }
}

// A run in a session of its own has no terminal to ask on, whatever its
// standard streams are.
TEST(Answer, NoTerminalNoQuestion) {
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    if (setsid() == -1) _exit(2);
    _exit(platform::open_terminal() == -1 ? 0 : 1);
  }
  int status = -1;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
