/*
 * Runs the choice of editor through a table of $VISUAL, $EDITOR and PATH values, with the real
 * PATH lookup on two scratch directories, one holding an executable "editor" and one a plain file
 * of that name. A guard object sets PATH for each case and puts it back.
 */
#include "edit/editor_choice.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/environment.h"
#include "run_tarvo.h"

namespace {

// PATH set for the scope, its old value back after.
class path_as {
 public:
  explicit path_as(const char* path) {
    const char* old = std::getenv("PATH");
    // Remembers whether PATH was set at all, so that the destructor removes it again instead of
    // leaving it empty.
    had_ = old != nullptr;
    if (had_) old_ = old;
    setenv("PATH", path, 1);
  }
  ~path_as() {
    if (had_)
      setenv("PATH", old_.c_str(), 1);
    else
      unsetenv("PATH");
  }
  // A second object with the same saved value would restore PATH twice.
  path_as(const path_as&) = delete;
  path_as& operator=(const path_as&) = delete;

 private:
  bool had_ = false;
  std::string old_;
};

TEST(Editor, VisualElseEditorElseDebiansEditorElseVi) {
  const scratch_dir with;  // a PATH directory that has an editor
  with.write("editor", "#!/bin/sh\n");
  ASSERT_EQ(chmod(with.file("editor").c_str(), 0755), 0);
  const scratch_dir without;
  without.write("editor", "not executable");
  const std::string both = without.path() + ":" + with.path();
  struct choice {
    const char* visual;
    const char* editor;
    const char* path;
    std::string chosen;
  };
  const choice cases[] = {
      {"vim -u NONE", "ed", with.path().c_str(), "vim -u NONE"},
      {nullptr, "code --wait", with.path().c_str(), "code --wait"},
      {"", "ed", with.path().c_str(), "ed"},
      {"", "", with.path().c_str(), "editor"},
      {nullptr, nullptr, both.c_str(), "editor"},
      {nullptr, nullptr, without.path().c_str(), "vi"},
      {"", "", "", "vi"},
  };
  for (const choice& c : cases) {
    const path_as env(c.path);
    // Null stands for an unset variable and "" for one set to nothing; both must lead to the next
    // choice.
    const auto value = [](const char* v) {
      return v != nullptr ? std::optional<std::string>(v) : std::nullopt;
    };
    EXPECT_EQ(
        choose_editor(value(c.visual), value(c.editor), platform::on_path),
        c.chosen)
        << c.path;
  }
}

}  // namespace
