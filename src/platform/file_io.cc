#include "platform/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/io_calls.h"

namespace platform {

std::optional<file_id> identify_file(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return std::nullopt;
  return file_id{st.st_dev, st.st_ino};
}

int read_file_prefix(const std::string& path, std::span<std::uint8_t> buffer,
                     std::size_t& length) {
  length = 0;
  const int fd =
      retry([&] { return open(path.c_str(), O_RDONLY | O_CLOEXEC); });
  if (fd == -1) return errno;
  int error = 0;
  while (length < buffer.size()) {
    const ssize_t n = retry([&] {
      return read(fd, buffer.data() + length, buffer.size() - length);
    });
    if (n < 0) error = errno;
    if (n <= 0) break;
    length += static_cast<std::size_t>(n);
  }
  const int closed = close_file(fd);
  return error != 0 ? error : closed;
}

}  // namespace platform
