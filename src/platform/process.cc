/*
 * Raw output to descriptor 2, immediate exit and the program's own path, each by direct system
 * calls.
 */
#include "platform/process.h"

#include <unistd.h>

#include <climits>

#include "platform/io.h"

namespace platform {

void write_stderr_raw(std::string_view bytes) {
  // Nowhere left to report a failure to report.
  (void)write_all(STDERR_FILENO, bytes);
}

void exit_now(int status) { _exit(status); }

std::string program_path() {
  char path[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path);
  // readlink cuts a long path silently, so a full buffer counts as cut.
  if (n < 0 || static_cast<std::size_t>(n) == sizeof path) return {};
  return {path, static_cast<std::size_t>(n)};
}

}  // namespace platform
