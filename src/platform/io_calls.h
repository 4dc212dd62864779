// The system calls file access is made of, each told by its errno value
// (0 for success), and retried where a signal interrupted it.
#ifndef TARVO_PLATFORM_IO_CALLS_H
#define TARVO_PLATFORM_IO_CALLS_H

#include <sys/types.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <span>

namespace platform {

template <typename F>
auto retry(F call) {
  for (;;) {
    auto r = call();
    if (r != -1 || errno != EINTR) return r;
  }
}

// Writes all of `bytes` at `offset`.
int pwrite_all(int fd, std::span<const std::uint8_t> bytes, off_t offset);

// Reads from `offset` until `buffer` is full or the file ends; `length`
// gets the number read.
int pread_full(int fd, std::span<std::uint8_t> buffer, off_t offset,
               std::size_t& length);

int sync_file(int fd);

// Syncs the directory held by `dir_fd`, which may be open for lookups only
// (O_PATH): it is opened for reading to be synced, where it may be read.
int sync_directory(int dir_fd);

// close is not retried: on Linux the descriptor is gone either way.
int close_file(int fd);

}  // namespace platform

#endif
