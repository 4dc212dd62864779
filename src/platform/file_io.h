// Whole-file reading, safe replacement and keeping a copy: the only file
// access tarvo does. Failures are told by the errno value of the step that
// failed, 0 meaning success.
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

// The file a chain of symbolic links ends at; `path` itself when it is none.
// A link may point at a file that does not exist yet: writing creates it,
// as opening the link for writing would. False when the chain cannot be
// followed.
bool resolve_links(std::string path, std::string& resolved);

// The directory part of a path: "." when it has none.
std::string directory_of(const std::string& path);

// Replaces the file at `path` with `bytes`, or leaves it as it was. A
// symbolic link is followed and stays. Only regular files are replaced
// (EPERM for anything else).
//
// The new content goes to a fresh hidden file in the same directory, which
// gets the target's permission bits, owner and group (a new file: 0666 less
// the umask), is synced and renamed over the target, so a reader sees the
// old file or the new one and never a part. Where a rename would change what
// the file is (it has other hard links, its owner or group cannot be given
// to the new file, or the directory cannot be written but the file can) the
// bytes are written in place instead: in one write at offset 0, the file cut
// to their length and synced; when a step after the write fails, the old
// bytes are written back.
//
// SIGINT, SIGTERM and SIGHUP wait while the file is replaced; one that came
// before the new file is in place removes the temporary file, leaves the
// target as it was, and then ends the process as it would have.
int replace_file(const std::string& path, std::span<const std::uint8_t> bytes);

// Keeps the bytes of the file at `path` (links followed) unchanged in a new
// file beside it, named NAME.bak, or NAME.bak.1, NAME.bak.2, ... the first
// that is free, with the file's permission bits; written and synced. Sets
// `copy_path` to its name.
int keep_copy(const std::string& path, std::string& copy_path);

}  // namespace platform

#endif
