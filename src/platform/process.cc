#include "platform/process.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

namespace platform {

void write_stderr_raw(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(2, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    // Nowhere left to report a failure to report.
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void exit_now(int status) { _exit(status); }

void end_by_signal(int signal) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;  // NOLINT(cert-err33-c)
  sigemptyset(&action.sa_mask);
  (void)sigaction(signal, &action, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  (void)sigprocmask(SIG_UNBLOCK, &only, nullptr);
  (void)raise(signal);
  // cppcheck-suppress unreachableCode
  _exit(128 + signal);
}

std::string program_path() {
  char path[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path);
  if (n < 0 || static_cast<std::size_t>(n) == sizeof path) return {};
  return {path, static_cast<std::size_t>(n)};
}

}  // namespace platform
