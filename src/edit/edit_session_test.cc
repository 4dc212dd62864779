/*
 * Checks the choice of editor and of the private file's directory against the real system: PATH
 * lookups in scratch directories, and directories whose mode, owner or links are changed between
 * checks. The steps of the last test build on each other, each check relying on the modes set
 * before it. Both rules are called directly, without a session.
 */
#include "edit/edit_session.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/edit_file.h"
#include "platform/environment.h"
#include "run_tarvo.h"

namespace {

// PATH set for the scope, its old value back after.
class path_as {
 public:
  explicit path_as(const char* path) {
    const char* old = std::getenv("PATH");
    // An unset PATH and an empty one are different states, and only the null pointer tells them
    // apart.
    had_ = old != nullptr;
    // Copied, since the setenv below may make the pointer from getenv invalid.
    if (had_) old_ = old;
    setenv("PATH", path, 1);
  }
  ~path_as() {
    if (had_)
      setenv("PATH", old_.c_str(), 1);
    else
      unsetenv("PATH");
  }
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
  // The file that cannot be executed comes first, so the lookup has to pass over it to reach the
  // real one.
  const std::string both = without.path() + ":" + with.path();
  struct choice {
    const char* visual;
    const char* editor;
    const char* path;
    std::string chosen;
  };
  // The rows go down the order of choice. In the last one both variables and PATH are empty, and
  // "vi" is still chosen, as it is never looked up.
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
    // Lives for one case, so PATH is back to its old value before the next.
    const path_as env(c.path);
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

namespace {

// The directory for $TMPDIR set to `value` (null: unset).
std::string directory_for(const char* value) {
  return edit_directory(
      value != nullptr ? std::optional<std::string>(value) : std::nullopt,
      platform::private_directory);
}

TEST(EditFilePlace, TmpdirCountsOnlyAsAnAbsoluteDirectory) {
  scratch_dir dir;
  dir.write("plain", "");
  const std::string file = dir.file("plain");
  // The cast gives the list one element type; a bare nullptr would keep it from being deduced.
  for (const char* value : {static_cast<const char*>(nullptr), "", "relative",
                            "/no/such/dir", file.c_str()}) {
    EXPECT_EQ(directory_for(value), "/tmp")
        << (value != nullptr ? value : "unset");
  }
  EXPECT_EQ(directory_for(dir.path().c_str()), dir.path());
}

TEST(EditFilePlace, TmpdirCountsOnlyWhereNoOneElseCanChangeItsNames) {
  // Where others may rename or remove this user's files, they can put a
  // symbolic link under the edit's name for the editor to write through.
  scratch_dir dir;
  const std::string tmp = dir.path();
  // The sticky bit makes the difference between 0777 and 01777: with it, users who may write to
  // the directory still cannot rename or remove another's files there.
  const struct {
    mode_t mode;
    bool used;
  } cases[] = {{0777, false}, {0770, false}, {01777, true}, {0755, true}};
  for (const auto& c : cases) {
    ASSERT_EQ(chmod(dir.path().c_str(), c.mode), 0);
    EXPECT_EQ(directory_for(tmp.c_str()), c.used ? dir.path() : "/tmp")
        << std::oct << c.mode;
  }
  // Nor where another may rename a directory on the way to it; a link to
  // one counts as the directory it leads to.
  ASSERT_EQ(chmod(dir.path().c_str(), 0700), 0);
  ASSERT_EQ(mkdir(dir.file("open").c_str(), 0777), 0);
  // The umask cuts the mode given to mkdir, for example 0777 to 0755 under 022, so the full mode
  // is set on its own.
  ASSERT_EQ(chmod(dir.file("open").c_str(), 0777), 0);
  ASSERT_EQ(mkdir(dir.file("open/mine").c_str(), 0700), 0);
  // A relative link target is read from the link's own directory, so this leads to open/mine
  // beside it.
  ASSERT_EQ(symlink("open/mine", dir.file("via").c_str()), 0);
  for (const char* under : {"open/mine", "via"}) {
    EXPECT_EQ(directory_for(dir.file(under).c_str()), "/tmp") << under;
  }
  ASSERT_EQ(chmod(dir.file("open").c_str(), 0755), 0);
  // With "open" closed to others the same link counts, and the result is the resolved path, not
  // the link's.
  EXPECT_EQ(directory_for(dir.file("via").c_str()), dir.file("open/mine"));
  // The inner directory goes first, as rmdir takes only empty ones.
  ASSERT_EQ(rmdir(dir.file("open/mine").c_str()), 0);
  ASSERT_EQ(rmdir(dir.file("open").c_str()), 0);
  ASSERT_EQ(unlink(dir.file("via").c_str()), 0);
  // Giving a directory away takes root. Its mode is 0700 here, so the owner alone is what makes it
  // refused; it is then taken back for the steps after.
  if (geteuid() == 0) {
    ASSERT_EQ(chown(dir.path().c_str(), 65534, 65534), 0);
    EXPECT_EQ(directory_for(tmp.c_str()), "/tmp") << "another's";
    ASSERT_EQ(chown(dir.path().c_str(), 0, 0), 0);
  }
  ASSERT_EQ(chmod(dir.path().c_str(), 0700), 0);
}

}  // namespace
