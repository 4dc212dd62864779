// The private file an edit is made in: created new, readable and writable
// by its owner alone, in a directory every user may share.
#ifndef TARVO_PLATFORM_EDIT_FILE_H
#define TARVO_PLATFORM_EDIT_FILE_H

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// Where such files go: $TMPDIR when it is an absolute path to a directory
// of this user or root that others cannot write, or can only with the
// sticky bit; else /tmp.
std::string temporary_directory();

// Creates DIR/tarvo-edit-XXXXXX.json with O_EXCL and mode 0600 and writes
// `text` to it; `path` gets its name. 0 or the errno; on a failure no file
// is left.
int create_edit_file(std::string_view text, std::string& path);

// Reads the file back, at most `limit` bytes into `text`; `too_big` tells
// that there was more. The name is not followed when it is a symbolic link,
// and what it names must still be a regular file of this user that not
// everyone may write (EPERM otherwise): another user could have put
// something under the name while the editor had it. 0 or the errno.
int read_edit_file(const std::string& path, std::size_t limit,
                   std::string& text, bool& too_big);

// Removes the file; 0 or the errno.
int remove_edit_file(const std::string& path);

}  // namespace platform

#endif
