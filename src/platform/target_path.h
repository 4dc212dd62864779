// Finding the file a run writes: the directory that holds it, held open,
// and its name there.
#ifndef TARVO_PLATFORM_TARGET_PATH_H
#define TARVO_PLATFORM_TARGET_PATH_H

#include <string>
#include <vector>

namespace platform {

struct target_place {
  int dir_fd = -1;                 // the directory that holds the file, or -1
  std::string name;                // the file's name in it
  std::string reached;             // the path the chain of links ends at
  std::vector<std::string> links;  // the text of each link followed, in order
};

// What open_target returns where `only` does not allow the way the name
// now leads.
inline constexpr int route_changed = -2;

// Opens the file at `path`, following a chain of symbolic links to it link
// by link, read-only and without blocking (a FIFO opens at once), never
// through a link planted at the last moment. Returns 0 with `fd` set; ENOENT
// with `fd` -1 when nothing has the name, `place.dir_fd` then being the
// directory where it would be created (-1 when that is missing too); any
// other errno with nothing open.
// With `only`, the links an earlier open followed, a link is followed only
// where that open followed one with the same text, and the chain must end
// where that one ended (as many links): otherwise route_changed, with
// nothing open.
int open_target(const std::string& path, target_place& place, int& fd,
                const std::vector<std::string>* only = nullptr);

// The file that `fd` reads, opened anew with `flags` and a fresh check of
// access: the same inode, whatever has become of its name. Without /proc
// (a chroot), as `name` in the directory `dir_fd`, where that is still the
// same file (ENOENT where not). The descriptor, or -1 with errno set.
int reopen_file(int fd, int dir_fd, const std::string& name, int flags);

}  // namespace platform

#endif
