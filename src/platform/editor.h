// Running the user's editor on a file, as crontab -e and visudo run it
// (which editor is the edit's choice: choose_editor in
// edit/edit_session.h).
#ifndef TARVO_PLATFORM_EDITOR_H
#define TARVO_PLATFORM_EDITOR_H

#include <string>
#include <vector>

namespace platform {

// The words run for the command on the file: /bin/sh -c, the command
// followed by "$@" after an exec, and the path as the shell's one
// positional parameter, so that the command may hold arguments ("code
// --wait") while the path is never read as shell text. With exec the editor
// is the shell's process: dash would otherwise end itself on a SIGINT that
// the editor took.
std::vector<std::string> editor_words(const std::string& command,
                                      const std::string& path);

// How a run of the editor ended.
struct editor_end {
  enum class kind {
    exited,        // `value` is its exit status
    killed,        // ended by signal `value`
    interrupted,   // tarvo got SIGTERM or SIGHUP (`value`); the editor runs on
    cannot_start,  // fork failed: `value` is the errno
  };
  kind how = kind::cannot_start;
  int value = 0;
};

// Runs the command on the file with tarvo's standard streams and waits for
// it. Meanwhile SIGINT and SIGQUIT are ignored here, as system(3) does, so
// that a Ctrl-C meant for the editor leaves tarvo running; the editor gets
// the actions and the mask tarvo started with. SIGTERM or SIGHUP ends the
// wait (not the editor): they are blocked again on return, so that the
// caller can tell what it kept before it ends by them (end_by_signal).
// Other signals the caller holds (signal_scope) wait for the editor's end.
editor_end run_editor(const std::string& command, const std::string& path);

}  // namespace platform

#endif
