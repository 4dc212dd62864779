#include "platform/file_io.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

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
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(platform::read_file_prefix(dir.path(), buffer, n), EISDIR);
}

}  // namespace
