// What an edit run needs of the world besides the run's disk: the private
// file, the editor, the person at the terminal and the importer. The program's
// session does it for real (make_edit_session); the run's tests fake it.
#ifndef TARVO_EDIT_EDIT_SESSION_H
#define TARVO_EDIT_EDIT_SESSION_H

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "json/json_import.h"
#include "platform/editor.h"
#include "platform/terminal.h"

class edit_session {
 public:
  virtual ~edit_session() = default;

  // The private file (edit_directory, below; platform/edit_file.h). It is
  // read back up to one byte past the most a document may hold, so that the
  // importer tells a text that is over.
  virtual int create(std::string_view text, std::string& path) = 0;
  virtual int read_back(const std::string& path, std::string& text) = 0;
  virtual int remove(const std::string& path) = 0;

  // The user's editor (choose_editor, below), and a run of it on the file
  // (platform/editor.h).
  virtual std::string editor_command() = 0;
  virtual platform::editor_end edit(const std::string& path) = 0;

  // Whether there is someone to ask: a controlling terminal. The question
  // goes there and the answer comes from there (platform/terminal.h).
  virtual bool can_ask() = 0;
  virtual platform::answer_read ask(std::string_view question,
                                    std::string& line, int& signal) = 0;

  // A signal that came while the run holds them (platform/signals.h),
  // or 0.
  virtual int pending_signal() = 0;

  // Ends the run by the signal; a fake returns.
  virtual void end_by(int signal) = 0;

  // apply_document on the edited text's document, the faults `more` adds
  // (the edit's rules) told with its own; a fake may stand in for it.
  virtual import_result import(const document& doc, const score_book& target,
                               int game, const fault_adder& more) = 0;
};

// The program's session.
std::unique_ptr<edit_session> make_edit_session();

// The program's session's rules, on the values it reads.

// The editor an edit runs: $VISUAL (`visual`), else $EDITOR (`editor`), an
// empty value counting as unset; else "editor" where `on_path` finds it
// (Debian's choice of editor for all, platform::on_path), else "vi".
std::string choose_editor(
    const std::optional<std::string>& visual,
    const std::optional<std::string>& editor,
    const std::function<bool(const std::string&)>& on_path);

// The private file an edit is made in: its name, the prefix, six letters or
// digits, the suffix.
inline constexpr std::string_view edit_file_prefix = "tarvo-edit-";
inline constexpr std::string_view edit_file_suffix = ".json";

// Its directory: $TMPDIR (`tmpdir`) when it is an absolute path that
// `private_directory` resolves to a directory no other user can change
// (platform::private_directory); else /tmp.
std::string edit_directory(
    const std::optional<std::string>& tmpdir,
    const std::function<std::string(const std::string&)>& private_directory);

#endif
