#include "platform/io.h"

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

// A document is read whole up to the bound, past a read's block size, and
// no further.
TEST(ReadDocument, AllOfItOrItsFirstBytes) {
  scratch_dir dir;
  const std::string big(200000, 'x');
  dir.write("big", big);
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
