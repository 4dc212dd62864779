#include "platform/file_io.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "run_tarvo.h"

namespace {

std::span<const std::uint8_t> bytes_of(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

mode_t mode_of(const std::string& path) {
  struct stat st;
  EXPECT_EQ(stat(path.c_str(), &st), 0);
  return st.st_mode & 07777;
}

TEST(ReplaceFile, ReplacesKeepingModeAndLeavesNoTemporary) {
  scratch_dir dir;
  dir.write("t", "old");
  ASSERT_EQ(chmod(dir.file("t").c_str(), 0640), 0);
  ASSERT_EQ(platform::replace_file(dir.file("t"), bytes_of("new bytes")), 0);
  EXPECT_EQ(dir.read("t"), "new bytes");
  EXPECT_EQ(mode_of(dir.file("t")), 0640u);
  EXPECT_EQ(dir.names(), std::vector<std::string>{"t"});
}

TEST(ReplaceFile, NewFileGetsTheUmaskMode) {
  scratch_dir dir;
  const mode_t old = umask(027);
  const int error = platform::replace_file(dir.file("n"), bytes_of("x"));
  umask(old);
  ASSERT_EQ(error, 0);
  EXPECT_EQ(mode_of(dir.file("n")), 0640u);
}

TEST(ReplaceFile, WritesThroughASymbolicLinkAndKeepsIt) {
  scratch_dir dir;
  ASSERT_EQ(mkdir(dir.file("real").c_str(), 0700), 0);
  dir.write("real/t", "old");
  ASSERT_EQ(symlink("real/t", dir.file("link").c_str()), 0);
  ASSERT_EQ(platform::replace_file(dir.file("link"), bytes_of("new")), 0);
  struct stat st;
  ASSERT_EQ(lstat(dir.file("link").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(dir.read("real/t"), "new");
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"link", "real"}));
}

TEST(ReplaceFile, RefusesWhatIsNotARegularFile) {
  scratch_dir dir;
  ASSERT_EQ(mkdir(dir.file("d").c_str(), 0700), 0);
  EXPECT_NE(platform::replace_file(dir.file("d"), bytes_of("x")), 0);
  EXPECT_NE(platform::replace_file(dir.file("missing/t"), bytes_of("x")), 0);
  // A special file, which /dev/zero shows can read as scores, stays one.
  ASSERT_EQ(mkfifo(dir.file("p").c_str(), 0600), 0);
  EXPECT_NE(platform::replace_file(dir.file("p"), bytes_of("x")), 0);
  struct stat st;
  ASSERT_EQ(lstat(dir.file("p").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"d", "p"}));
}

// A file size limit below the new content makes the write itself fail, as a
// full disk would; the old file must come through untouched.
TEST(ReplaceFile, AFailedWriteLeavesTheOldFileIntact) {
  scratch_dir dir;
  const std::string old(100, 'o');
  dir.write("t", old);
  const pid_t pid = fork();
  if (pid == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{1000, 1000};
    setrlimit(RLIMIT_FSIZE, &limit);
    const std::string big(2240, 'n');
    _exit(platform::replace_file(dir.file("t"), bytes_of(big)) == 0 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(dir.read("t"), old);
  EXPECT_EQ(dir.names(), std::vector<std::string>{"t"});
}

TEST(ReadFilePrefix, ToldApart) {
  scratch_dir dir;
  dir.write("f", "abcdef");
  std::uint8_t buffer[4];
  std::size_t n = 99;
  EXPECT_EQ(platform::read_file_prefix(dir.file("f"), buffer, n), 0);
  EXPECT_EQ(n, 4u);
  EXPECT_EQ(platform::read_file_prefix(dir.file("none"), buffer, n), ENOENT);
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(platform::read_file_prefix(dir.path(), buffer, n), EISDIR);
}

}  // namespace
