/*
 * Carries out an edit's outside steps through the platform calls and apply_document, and picks the
 * editor and the private file's directory from environment values. The terminal is the one thing
 * held between calls: can_ask opens it, ask reuses it and the destructor closes it. The two
 * choosing functions get their values and lookups as parameters and read no environment
 * themselves.
 */
#include "edit/edit_session.h"

#include "platform/edit_file.h"
#include "platform/environment.h"
#include "platform/signals.h"

namespace {

class system_session final : public edit_session {
 public:
  system_session() = default;
  int create(std::string_view text, std::string& path) override {
    const std::string dir = edit_directory(
        platform::environment_variable("TMPDIR"), platform::private_directory);
    return platform::create_edit_file(dir, edit_file_prefix, edit_file_suffix,
                                      text, path);
  }
  int read_back(const std::string& path, std::string& text) override {
    bool too_big = false;
    return platform::read_edit_file(path, max_document_size + 1, text, too_big);
  }
  int remove(const std::string& path) override {
    return platform::remove_edit_file(path);
  }
  std::string editor_command() override {
    return choose_editor(platform::environment_variable("VISUAL"),
                         platform::environment_variable("EDITOR"),
                         platform::on_path);
  }
  platform::editor_end edit(const std::string& path) override {
    return platform::run_editor(editor_command(), path);
  }
  // A copy would hold the same terminal_ and close it a second time.
  system_session(const system_session&) = delete;
  system_session& operator=(const system_session&) = delete;
  ~system_session() override {
    if (terminal_ != -1) platform::close_terminal(terminal_);
  }
  bool can_ask() override {
    // A failed open leaves -1, so the next call tries again; an open terminal is kept.
    if (terminal_ == -1) terminal_ = platform::open_terminal();
    return terminal_ != -1;
  }
  platform::answer_read ask(std::string_view question, std::string& line,
                            int& signal) override {
    // Cleared first, so that the early return below leaves no stale signal with the caller.
    signal = 0;
    // can_ask must come first, since it sets the terminal_ that the write uses. A question that
    // cannot be written counts as the end of input.
    if (!can_ask() || platform::write_terminal(terminal_, question) != 0)
      return platform::answer_read::end;
    const platform::answer_read read =
        platform::read_answer(terminal_, line, signal);
    // At end of input the question's line may still be open, so a newline closes it; the answer
    // stands even if this write fails.
    if (read == platform::answer_read::end)
      (void)platform::write_terminal(terminal_, "\n");
    return read;
  }
  int pending_signal() override { return platform::pending_held_signal(); }
  void end_by(int signal) override { platform::end_by_signal(signal); }
  import_result import(const document& doc, const score_book& target, int game,
                       const fault_adder& more) override {
    return apply_document(doc, target, game, more);
  }

 private:
  int terminal_ = -1;
};

}  // namespace

std::unique_ptr<edit_session> make_edit_session() {
  return std::make_unique<system_session>();
}

std::string choose_editor(
    const std::optional<std::string>& visual,
    const std::optional<std::string>& editor,
    const std::function<bool(const std::string&)>& on_path) {
  // An empty $VISUAL with $EDITOR set to "nano" gives "nano".
  for (const std::optional<std::string>* value : {&visual, &editor})
    if (*value && !(*value)->empty()) return **value;
  // Debian's choice for every user (update-alternatives), where it is.
  return on_path("editor") ? "editor" : "vi";
}

std::string edit_directory(
    const std::optional<std::string>& tmpdir,
    const std::function<std::string(const std::string&)>& private_directory) {
  // A relative value such as "tmp" never reaches private_directory.
  if (!tmpdir || !tmpdir->starts_with('/')) return "/tmp";
  std::string path = private_directory(*tmpdir);
  return path.empty() ? "/tmp" : path;
}
