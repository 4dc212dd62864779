/*
 * Creates edit files in a scratch directory, then reads them back under varying limits and after
 * the name has been given other modes or other kinds of file. Creation, reading and removal share
 * only the path, so each read judges afresh what the name leads to at that moment.
 */
#include "platform/edit_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "edit/edit_session.h"
#include "run_tarvo.h"

namespace {

// The private file an edit makes, in `dir`.
int create(const scratch_dir& dir, std::string_view text, std::string& path) {
  return platform::create_edit_file(dir.path(), edit_file_prefix,
                                    edit_file_suffix, text, path);
}

TEST(EditFile, IsANewPrivateFileInTmpdir) {
  scratch_dir dir;
  std::string path;
  ASSERT_EQ(create(dir, "{\"files\": []}\n", path), 0);
  EXPECT_TRUE(is_edit_file_name(path, dir.path())) << path;
  struct stat st;
  ASSERT_EQ(lstat(path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  // The mask 07777 takes in the set-id and sticky bits too, so none of them may be set.
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  std::string again;
  ASSERT_EQ(create(dir, "", again), 0);
  EXPECT_NE(again, path);

  std::string text;
  // Starts as true to show that a read resets it.
  bool too_big = true;
  ASSERT_EQ(platform::read_edit_file(path, 100, text, too_big), 0);
  EXPECT_EQ(text, "{\"files\": []}\n");
  EXPECT_FALSE(too_big);
  // The text is 14 bytes. A limit of 14 asks for 15 and gets 14, so nothing was cut; a limit of 13
  // asks for 14, gets them all, and cuts one.
  ASSERT_EQ(platform::read_edit_file(path, 14, text, too_big), 0);
  EXPECT_FALSE(too_big) << "exactly the limit";
  ASSERT_EQ(platform::read_edit_file(path, 13, text, too_big), 0);
  EXPECT_TRUE(too_big);
  EXPECT_EQ(text.size(), 13u);

  EXPECT_EQ(platform::remove_edit_file(path), 0);
  EXPECT_EQ(platform::remove_edit_file(again), 0);
  EXPECT_EQ(dir.names(), std::vector<std::string>{});
}

TEST(EditFile, WhatAnotherUserCouldPutUnderTheNameIsNotRead) {
  scratch_dir dir;
  std::string path;
  ASSERT_EQ(create(dir, "mine", path), 0);
  std::string text;
  bool too_big = false;

  // 0602 sets the write bit for others, which is refused; 0664 adds only the group's.
  ASSERT_EQ(chmod(path.c_str(), 0602), 0);
  EXPECT_EQ(platform::read_edit_file(path, 100, text, too_big), EPERM)
      << "anyone may write it";
  ASSERT_EQ(chmod(path.c_str(), 0664), 0);
  EXPECT_EQ(platform::read_edit_file(path, 100, text, too_big), 0)
      << "an editor may leave what its umask gives";

  dir.write("planted", "theirs");
  ASSERT_EQ(unlink(path.c_str()), 0);
  ASSERT_EQ(symlink(dir.file("planted").c_str(), path.c_str()), 0);
  // The open itself fails on the link, with ELOOP, which is reported as EPERM; the planted file is
  // never opened.
  EXPECT_EQ(platform::read_edit_file(path, 100, text, too_big), EPERM);
  ASSERT_EQ(unlink(path.c_str()), 0);
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  // A non-blocking open for reading returns at once without a writer, and the check for a regular
  // file then refuses the FIFO.
  EXPECT_EQ(platform::read_edit_file(path, 100, text, too_big), EPERM)
      << "a FIFO neither blocks nor is read";
  ASSERT_EQ(unlink(path.c_str()), 0);
  EXPECT_EQ(platform::read_edit_file(path, 100, text, too_big), ENOENT);
}

}  // namespace
