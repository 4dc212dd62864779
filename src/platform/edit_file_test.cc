#include "platform/edit_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "run_tarvo.h"

namespace {

// TMPDIR set for the scope, the old value back after.
class tmpdir_as {
 public:
  explicit tmpdir_as(const char* value) {
    const char* old = std::getenv("TMPDIR");
    had_ = old != nullptr;
    if (had_) old_ = old;
    if (value != nullptr)
      setenv("TMPDIR", value, 1);
    else
      unsetenv("TMPDIR");
  }
  ~tmpdir_as() {
    if (had_)
      setenv("TMPDIR", old_.c_str(), 1);
    else
      unsetenv("TMPDIR");
  }

 private:
  bool had_ = false;
  std::string old_;
};

TEST(EditFile, IsANewPrivateFileInTmpdir) {
  scratch_dir dir;
  const tmpdir_as tmp(dir.path().c_str());
  std::string path;
  ASSERT_EQ(platform::create_edit_file("{\"files\": []}\n", path), 0);
  EXPECT_TRUE(is_edit_file_name(path, dir.path())) << path;
  struct stat st;
  ASSERT_EQ(lstat(path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  std::string again;
  ASSERT_EQ(platform::create_edit_file("", again), 0);
  EXPECT_NE(again, path);

  std::string text;
  bool too_big = true;
  ASSERT_EQ(platform::read_edit_file(path, 100, text, too_big), 0);
  EXPECT_EQ(text, "{\"files\": []}\n");
  EXPECT_FALSE(too_big);
  ASSERT_EQ(platform::read_edit_file(path, 14, text, too_big), 0);
  EXPECT_FALSE(too_big) << "exactly the limit";
  ASSERT_EQ(platform::read_edit_file(path, 13, text, too_big), 0);
  EXPECT_TRUE(too_big);
  EXPECT_EQ(text.size(), 13u);

  EXPECT_EQ(platform::remove_edit_file(path), 0);
  EXPECT_EQ(platform::remove_edit_file(again), 0);
  EXPECT_EQ(dir.names(), std::vector<std::string>{});
}

TEST(EditFile, TmpdirCountsOnlyAsAnAbsoluteDirectory) {
  scratch_dir dir;
  dir.write("plain", "");
  const std::string file = dir.file("plain");
  for (const char* value : {static_cast<const char*>(nullptr), "", "relative",
                            "/no/such/dir", file.c_str()}) {
    const tmpdir_as tmp(value);
    EXPECT_EQ(platform::temporary_directory(), "/tmp")
        << (value != nullptr ? value : "unset");
  }
  const tmpdir_as tmp(dir.path().c_str());
  EXPECT_EQ(platform::temporary_directory(), dir.path());
}

TEST(EditFile, TmpdirCountsOnlyWhereNoOneElseCanChangeItsNames) {
  // Where others may rename or remove this user's files, they can put a
  // symbolic link under the edit's name for the editor to write through.
  scratch_dir dir;
  const tmpdir_as tmp(dir.path().c_str());
  const struct {
    mode_t mode;
    bool used;
  } cases[] = {{0777, false}, {0770, false}, {01777, true}, {0755, true}};
  for (const auto& c : cases) {
    ASSERT_EQ(chmod(dir.path().c_str(), c.mode), 0);
    EXPECT_EQ(platform::temporary_directory(), c.used ? dir.path() : "/tmp")
        << std::oct << c.mode;
  }
  // Nor where another may rename a directory on the way to it; a link to
  // one counts as the directory it leads to.
  ASSERT_EQ(chmod(dir.path().c_str(), 0700), 0);
  ASSERT_EQ(mkdir(dir.file("open").c_str(), 0777), 0);
  ASSERT_EQ(chmod(dir.file("open").c_str(), 0777), 0);
  ASSERT_EQ(mkdir(dir.file("open/mine").c_str(), 0700), 0);
  ASSERT_EQ(symlink("open/mine", dir.file("via").c_str()), 0);
  for (const char* under : {"open/mine", "via"}) {
    const tmpdir_as inner(dir.file(under).c_str());
    EXPECT_EQ(platform::temporary_directory(), "/tmp") << under;
  }
  ASSERT_EQ(chmod(dir.file("open").c_str(), 0755), 0);
  {
    const tmpdir_as inner(dir.file("via").c_str());
    EXPECT_EQ(platform::temporary_directory(), dir.file("open/mine"));
  }
  ASSERT_EQ(rmdir(dir.file("open/mine").c_str()), 0);
  ASSERT_EQ(rmdir(dir.file("open").c_str()), 0);
  ASSERT_EQ(unlink(dir.file("via").c_str()), 0);
  if (geteuid() == 0) {
    ASSERT_EQ(chown(dir.path().c_str(), 65534, 65534), 0);
    EXPECT_EQ(platform::temporary_directory(), "/tmp") << "another's";
    ASSERT_EQ(chown(dir.path().c_str(), 0, 0), 0);
  }
  ASSERT_EQ(chmod(dir.path().c_str(), 0700), 0);
}

TEST(EditFile, WhatAnotherUserCouldPutUnderTheNameIsNotRead) {
  scratch_dir dir;
  const tmpdir_as tmp(dir.path().c_str());
  std::string path;
  ASSERT_EQ(platform::create_edit_file("mine", path), 0);
  std::string text;
  bool too_big = false;

  ASSERT_EQ(chmod(path.c_str(), 0602), 0);
  EXPECT_EQ(platform::read_edit_file(path, 100, text, too_big), EPERM)
      << "anyone may write it";
  ASSERT_EQ(chmod(path.c_str(), 0664), 0);
  EXPECT_EQ(platform::read_edit_file(path, 100, text, too_big), 0)
      << "an editor may leave what its umask gives";

  dir.write("planted", "theirs");
  ASSERT_EQ(unlink(path.c_str()), 0);
  ASSERT_EQ(symlink(dir.file("planted").c_str(), path.c_str()), 0);
  EXPECT_EQ(platform::read_edit_file(path, 100, text, too_big), EPERM);
  ASSERT_EQ(unlink(path.c_str()), 0);
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  EXPECT_EQ(platform::read_edit_file(path, 100, text, too_big), EPERM)
      << "a FIFO neither blocks nor is read";
  ASSERT_EQ(unlink(path.c_str()), 0);
  EXPECT_EQ(platform::read_edit_file(path, 100, text, too_big), ENOENT);
}

}  // namespace
