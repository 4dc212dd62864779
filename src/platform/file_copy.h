// The copy of a file kept beside it before it is rewritten.
#ifndef TARVO_PLATFORM_FILE_COPY_H
#define TARVO_PLATFORM_FILE_COPY_H

#include <sys/stat.h>

#include <string>

#include "platform/target_path.h"

namespace platform {

// Copies the file that `fd` reads (its status `st`), in blocks and keeping
// its holes, to a new file in its directory named NAME.bak, or NAME.bak.1,
// NAME.bak.2, ... the first that is free, with its owner, group, mode and
// extended attributes; where those cannot all be given (another user's
// file), with the file's group where it can be given and the file's bits
// for group and others, the group's bits cleared where it cannot (the copy
// is for its owner only where the file has an ACL); written and synced.
// `copy_path` gets the copy's path, also when making it failed, and stays empty
// when reading the file failed. 0 or the errno; a signal held meanwhile cancels
// it (EINTR), and a copy not made whole is removed.
int copy_file_beside(int fd, const struct stat& st, const target_place& place,
                     std::string& copy_path);

}  // namespace platform

#endif
