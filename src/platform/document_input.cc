/*
 * Reads a file or standard input into a string until the end or the byte limit, growing the buffer
 * as data arrives. Standard input is left open; a file is closed even when reading it failed.
 */
#include "platform/document_input.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

#include "platform/io_calls.h"

namespace platform {

namespace {

int read_up_to(int fd, std::size_t most, std::string& bytes) {
  bytes.clear();
  // Room for all of it at once: no byte is copied as it grows.
  bytes.reserve(most);
  std::size_t length = 0;
  while (length < most) {
    // With a large limit the size starts at 65536 and becomes 131072 once 65536 bytes are in.
    bytes.resize(std::min(most, std::max<std::size_t>(2 * length, 65536)));
    const ssize_t n = retry(
        [&] { return read(fd, bytes.data() + length, bytes.size() - length); });
    if (n < 0) {
      bytes.clear();
      return errno;
    }
    if (n == 0) break;
    length += static_cast<std::size_t>(n);
  }
  bytes.resize(length);
  return 0;
}

}  // namespace

int read_document(const std::string& path, std::size_t most,
                  std::string& bytes) {
  if (path == "-") return read_up_to(STDIN_FILENO, most, bytes);
  const int fd = retry(
      [&] { return open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY); });
  if (fd == -1) return errno;
  const int error = read_up_to(fd, most, bytes);
  const int closed = close_file(fd);
  // A read error outranks one from closing.
  return error != 0 ? error : closed;
}

}  // namespace platform
