#include "platform/editor.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/signals.h"

namespace platform {

namespace {

editor_end end_of(int status) {
  if (WIFSIGNALED(status)) return {editor_end::kind::killed, WTERMSIG(status)};
  return {editor_end::kind::exited, WEXITSTATUS(status)};
}

}  // namespace

std::vector<std::string> editor_words(const std::string& command,
                                      const std::string& path) {
  return {"/bin/sh", "-c", "exec " + command + " \"$@\"", "sh", path};
}

editor_end run_editor(const std::string& command, const std::string& path) {
  std::vector<std::string> words = editor_words(command, path);
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  // SIGCHLD ends the wait as a hangup or a termination does; it is not an
  // interruption.
  signal_scope caught(signals_during::editor);
  const pid_t pid = fork();
  if (pid == -1) return {editor_end::kind::cannot_start, errno};
  if (pid == 0) {
    caught.restore_actions();
    (void)sigprocmask(SIG_SETMASK, &caught.child_mask(), nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  for (;;) {
    int status = 0;
    const pid_t done = waitpid(pid, &status, WNOHANG);
    // Looked at first: a closed terminal hangs up the editor too, which may
    // be gone by now, and its edit is to be kept all the same.
    if (const int signal = caught.came(); signal != 0) {
      caught.keep_blocked();
      return {editor_end::kind::interrupted, signal};
    }
    if (done == pid) {
      const editor_end end = end_of(status);
      // An editor ended by a hangup or a termination was most likely ended
      // with tarvo (a closed terminal), whose own signal may still be on its
      // way: the edit is kept as when that signal has come.
      if (end.how == editor_end::kind::killed &&
          (end.value == SIGHUP || end.value == SIGTERM)) {
        caught.keep_blocked();
        return {editor_end::kind::interrupted, end.value};
      }
      return end;
    }
    if (done == -1 && errno != EINTR)
      return {editor_end::kind::cannot_start, errno};
    sigsuspend(&caught.wait_mask());
  }
}

}  // namespace platform
