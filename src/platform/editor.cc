#include "platform/editor.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "platform/signals.h"

namespace platform {

namespace {

std::string variable(const char* name) {
  // NOLINTNEXTLINE(concurrency-mt-unsafe): read before any thread starts
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

editor_end end_of(int status) {
  if (WIFSIGNALED(status)) return {editor_end::kind::killed, WTERMSIG(status)};
  return {editor_end::kind::exited, WEXITSTATUS(status)};
}

// Whether an executable file `name` is in a directory of $PATH, as the
// shell will look for it (an empty entry is the working directory; without
// PATH, the system's default).
bool on_path(const std::string& name) {
  // NOLINTNEXTLINE(concurrency-mt-unsafe): read before any thread starts
  const char* set = std::getenv("PATH");
  std::string path = set != nullptr ? set : "";
  if (set == nullptr) {
    path.resize(confstr(_CS_PATH, nullptr, 0));
    if (path.empty() ||
        confstr(_CS_PATH, path.data(), path.size()) != path.size())
      path = "/usr/bin:/bin";
    else
      path.pop_back();  // its NUL
  }
  for (std::size_t start = 0; start <= path.size();) {
    std::size_t end = path.find(':', start);
    if (end == std::string::npos) end = path.size();
    const std::string dir = path.substr(start, end - start);
    const std::string file = (dir.empty() ? "." : dir) + "/" + name;
    struct stat st {};
    if (stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        access(file.c_str(), X_OK) == 0)
      return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

std::string editor_command() {
  for (const char* name : {"VISUAL", "EDITOR"}) {
    std::string value = variable(name);
    if (!value.empty()) return value;
  }
  // Debian's choice for every user (update-alternatives), where it is.
  return on_path("editor") ? "editor" : "vi";
}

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
