/*
 * Checks the errno and the length read_file_prefix gives for a regular file, a missing one, a
 * directory, devices and a FIFO.
 */
#include "platform/file_io.h"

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
  // No read into 4 bytes can give 99, so a length left unset shows.
  std::size_t n = 99;
  EXPECT_EQ(platform::read_file_prefix(dir.file("f"), buffer, n), 0);
  EXPECT_EQ(n, 4u);
  EXPECT_EQ(platform::read_file_prefix(dir.file("none"), buffer, n), ENOENT);
  // A failed open resets the 4 of the read before.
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
  // Opening a FIFO to write waits for a reader, so the writer needs its own thread.
  std::thread writer(
      [&] { std::ofstream(dir.file("fifo"), std::ios::binary) << "abcdef"; });
  EXPECT_EQ(platform::read_file_prefix(dir.file("fifo"), buffer, n), 0);
  writer.join();
  // Six bytes were sent; the buffer's size ends the read.
  EXPECT_EQ(n, 4u);
}

}  // namespace
