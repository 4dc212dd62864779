/*
 * Carries out the disk interface on the real file system. Reading and making targets are handed
 * straight to the platform functions; only the directory listing is done here, through one
 * descriptor that also serves to look up each entry.
 */
#include "platform/disk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/io.h"

namespace platform {

int real_disk::read_prefix(const std::string& path,
                           std::span<std::uint8_t> buffer,
                           std::size_t& length) {
  return read_file_prefix(path, buffer, length);
}

int real_disk::read_document(const std::string& path, std::size_t most,
                             std::string& bytes) {
  // The qualified name matters: without it the member would call itself without end.
  return platform::read_document(path, most, bytes);
}

std::unique_ptr<score_target> real_disk::target(const std::string& path,
                                                const target_options& options) {
  return make_score_target(path, options);
}

int real_disk::regular_files(const std::string& dir, const name_filter& wanted,
                             std::vector<directory_file>& found) {
  const int fd = retry(
      [&dir] { return open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
  if (fd == -1) return errno;
  // On success the listing owns the descriptor, so only the failure path closes it by itself.
  DIR* listing = fdopendir(fd);
  if (listing == nullptr) {
    // Saved first, since closing may change errno.
    const int error = errno;
    (void)close_file(fd);
    return error;
  }
  int error = 0;
  for (;;) {
    // readdir returns null both at the end and on failure; only an errno cleared before each call
    // tells them apart.
    errno = 0;
    const dirent* entry = readdir(listing);
    if (entry == nullptr) {
      error = errno;
      break;
    }
    const std::string_view name = entry->d_name;
    if (name == "." || name == ".." || !wanted(name)) continue;
    struct stat st {};
    // A name gone meanwhile, or one that cannot be stat'ed, is no file.
    if (fstatat(dirfd(listing), entry->d_name, &st, AT_NO_AUTOMOUNT) == 0 &&
        S_ISREG(st.st_mode))
      found.push_back(
          {std::string(name), static_cast<std::int64_t>(st.st_size)});
  }
  // closedir closes the descriptor too; its failure changes nothing read.
  (void)closedir(listing);
  // Entries are appended to `found`, and those added before a failure stay.
  return error;
}

}  // namespace platform
