/*
 * Runs read_file_prefix and read_document against real files, a directory, devices and a pipe, and
 * checks the errno value returned together with what reaches the caller's buffer or string. Each
 * test makes its own scratch directory. Lengths and strings start with stale values, so that a
 * call that leaves them alone shows.
 */
#include "platform/io.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <string>
#include <thread>

#include "run_tarvo.h"

namespace {

TEST(ReadFilePrefix, ToldApart) {
  scratch_dir dir;
  dir.write("f", "abcdef");
  std::uint8_t buffer[4];
  std::size_t n = 99;
  EXPECT_EQ(platform::read_file_prefix(dir.file("f"), buffer, n), 0);
  EXPECT_EQ(n, 4u);
  EXPECT_EQ(platform::read_file_prefix(dir.file("none"), buffer, n), ENOENT);
  // The 4 of the call before must not outlast a failure.
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(platform::read_file_prefix(dir.path(), buffer, n), EISDIR);
}

// A device is refused unopened, wherever a link leads to it; a pipe is
// read as it comes.
TEST(ReadFilePrefix, OnlyRegularFilesAndPipes) {
  scratch_dir dir;
  ASSERT_EQ(symlink("/dev/null", dir.file("null.scr").c_str()), 0);
  std::uint8_t buffer[4];
  std::size_t n = 99;
  for (const std::string& device :
       {std::string("/dev/null"), dir.file("null.scr"),
        std::string("/dev/tty")})
    EXPECT_EQ(platform::read_file_prefix(device, buffer, n), EPERM) << device;
  ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0600), 0);
  // Opening a pipe to write waits for a reader, so on this thread it would never return.
  std::thread writer(
      [&] { std::ofstream(dir.file("fifo"), std::ios::binary) << "abcdef"; });
  EXPECT_EQ(platform::read_file_prefix(dir.file("fifo"), buffer, n), 0);
  writer.join();
  EXPECT_EQ(n, 4u);
}

// A document is read whole up to the bound, past a read's block size, and
// no further.
TEST(ReadDocument, AllOfItOrItsFirstBytes) {
  scratch_dir dir;
  const std::string big(200000, 'x');
  dir.write("big", big);
  // The size got is the smaller of most and 200000, with bounds one byte short of the end and
  // right at it.
  const struct {
    std::size_t most;
    std::size_t got;
  } cases[] = {{10, 10},
               {65536, 65536},
               {199999, 199999},
               {200000, 200000},
               {300000, 200000}};
  for (const auto& c : cases) {
    std::string bytes = "old";
    EXPECT_EQ(platform::read_document(dir.file("big"), c.most, bytes), 0);
    EXPECT_EQ(bytes, big.substr(0, c.got)) << c.most;
  }
  std::string bytes = "old";
  EXPECT_EQ(platform::read_document(dir.path(), 10, bytes), EISDIR);
  EXPECT_EQ(bytes, "");
}

}  // namespace
