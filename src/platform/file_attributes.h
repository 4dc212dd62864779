// What a file is besides its bytes, given to the file that replaces it.
#ifndef TARVO_PLATFORM_FILE_ATTRIBUTES_H
#define TARVO_PLATFORM_FILE_ATTRIBUTES_H

#include <sys/stat.h>

namespace platform {

// Returned where the new file cannot be made what the old one is: then the
// old file is to be written in place.
inline constexpr int attributes_refused = -1;

// Gives the file at `to` the owner, group, permission bits and every
// extended attribute (ACLs included) of `from`, whose status is `old`, and
// none that `from` lacks. 0, attributes_refused or the errno.
int copy_attributes(int from, const struct stat& old, int to);

}  // namespace platform

#endif
