// Reading the files a run only reads, and telling files apart. What a run
// writes goes through platform::score_target. Failures are told by the errno
// value of the step that failed, 0 meaning success.
#ifndef TARVO_PLATFORM_FILE_IO_H
#define TARVO_PLATFORM_FILE_IO_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace platform {

// Reads the first bytes of the file at `path` into `buffer`, up to its size,
// and sets `length` to the number read. A shorter file fills it in part.
// ENOENT tells that there is no such file.
int read_file_prefix(const std::string& path, std::span<std::uint8_t> buffer,
                     std::size_t& length);

// Which file a path reaches: its device and inode, links followed.
struct file_id {
  std::uint64_t device;
  std::uint64_t inode;
  friend bool operator==(const file_id&, const file_id&) = default;
};

// The file the path reaches, or nothing when it reaches none.
std::optional<file_id> identify_file(const std::string& path);

}  // namespace platform

#endif
