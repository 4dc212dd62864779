// The system calls file access is made of, each told by its errno value
// (0 for success), and retried where a signal interrupted it: one retry,
// one loop that writes everything, one that reads up to a bound.
#ifndef TARVO_PLATFORM_IO_H
#define TARVO_PLATFORM_IO_H

#include <sys/types.h>

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace platform {

template <typename F>
auto retry(F call) {
  for (;;) {
    auto r = call();
    if (r != -1 || errno != EINTR) return r;
  }
}

// Writes all of `bytes` at `offset`, or from the file's offset where it is
// -1. `written` gets how many went in, also when a later part failed.
int write_all(int fd, std::span<const std::uint8_t> bytes, off_t offset,
              std::size_t& written);
int write_all(int fd, std::span<const std::uint8_t> bytes, off_t offset = -1);
int write_all(int fd, std::string_view bytes);

// Reads from `offset` (from the file's offset where it is -1) until
// `buffer` is full or the file ends; `length` gets the number read.
int read_full(int fd, std::span<std::uint8_t> buffer, std::size_t& length,
              off_t offset = -1);

// Reads all that is left of `fd` into `bytes`, or its first `most` bytes
// where there is more, so that the caller can tell it is too long without
// reading the rest. On a failure `bytes` is empty.
int read_bounded(int fd, std::size_t most, std::string& bytes);

int sync_file(int fd);

// Syncs the directory held by `dir_fd`, which may be open for lookups only
// (O_PATH): it is opened for reading to be synced, where it may be read.
int sync_directory(int dir_fd);

// Whether sync_directory failed only for it cannot be done here: the
// directory may not be read (a drop box), or its file system syncs no
// directory. What it holds is then as safe as that file system makes it.
bool cannot_sync_directory(int error);

// close is not retried: on Linux the descriptor is gone either way.
int close_file(int fd);

// "/proc/self/fd/N": the file a descriptor holds, to be opened or linked
// afresh, spelt without an allocation.
struct fd_path {
  explicit fd_path(int fd);
  std::array<char, 32> text{};
};

// The file that `fd` reads, opened anew with `flags` and a fresh check of
// access: the same inode, whatever has become of its name. Without /proc
// (a chroot), as `name` in the directory `dir_fd`, where that is still the
// same file (ENOENT where not). The descriptor, or -1 with errno set.
int reopen_file(int fd, int dir_fd, const std::string& name, int flags);

// Reading the files a run only reads. What a run writes goes through
// platform::score_target.

// Reads the first bytes of the file at `path` into `buffer`, up to its size,
// and sets `length` to the number read. A shorter file fills it in part.
// ENOENT tells that there is no such file.
int read_file_prefix(const std::string& path, std::span<std::uint8_t> buffer,
                     std::size_t& length);

// Reads the document at `path`, or standard input when it is "-", into
// `bytes` as read_bounded does.
int read_document(const std::string& path, std::size_t most,
                  std::string& bytes);

// Which file a path reaches: its device and inode, links followed.
struct file_id {
  std::uint64_t device;
  std::uint64_t inode;
  friend bool operator==(const file_id&, const file_id&) = default;
};

// The file the path reaches, or nothing when it reaches none.
std::optional<file_id> identify_file(const char* path);

}  // namespace platform

#endif
