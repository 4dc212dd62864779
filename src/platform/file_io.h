// Whole-file reading and atomic replacement, the only file access tarvo does.
#ifndef TARVO_PLATFORM_FILE_IO_H
#define TARVO_PLATFORM_FILE_IO_H

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace platform {

enum class read_result {
  ok,
  not_found,  // no such file (ENOENT)
  failed,     // any other failure to open or read
};

// Reads the first bytes of the file at `path` into `buffer`, up to its size,
// and sets `length` to the number read. A shorter file fills it in part.
read_result read_file_prefix(const std::string& path,
                             std::span<std::uint8_t> buffer,
                             std::size_t& length);

// The file a chain of symbolic links ends at; `path` itself when it is none.
// A link may point at a file that does not exist yet: writing creates it,
// as opening the link for writing would. False when the chain cannot be
// followed.
bool resolve_links(std::string path, std::string& resolved);

// The directory part of a path: "." when it has none.
std::string directory_of(const std::string& path);

// Replaces the file at `path` with `bytes`, or leaves it as it was. The new
// content goes to a fresh hidden file in the same directory, which is synced
// and renamed over the target, so a reader sees the old file or the new one
// and never a part. A symbolic link is followed and stays; the target keeps
// its permission bits, a new one gets 0666 less the umask. Only regular files
// are replaced. Returns false on any failure.
bool replace_file(const std::string& path, std::span<const std::uint8_t> bytes);

}  // namespace platform

#endif
