// The private file an edit is made in: created new, readable and writable
// by its owner alone, in a directory every user may share (where it goes
// and its name are the edit's: edit_directory in edit/edit_session.h).
#ifndef TARVO_PLATFORM_EDIT_FILE_H
#define TARVO_PLATFORM_EDIT_FILE_H

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// The directory `dir` leads to, with its links resolved, where neither it
// nor one on the way to it may be renamed or changed by another user (who
// could otherwise put a directory of theirs in its place): each is this
// user's or root's, and writable by others only with the sticky bit (which
// also keeps the editor from following their symbolic links there). ""
// where one may, or it cannot be resolved.
std::string private_directory(const std::string& dir);

// Creates DIR/PREFIXxxxxxxSUFFIX, the x six letters or digits that make it
// new, with O_EXCL and mode 0600, and writes `text` to it; `path` gets its
// name. 0 or the errno; on a failure no file is left.
int create_edit_file(const std::string& dir, std::string_view prefix,
                     std::string_view suffix, std::string_view text,
                     std::string& path);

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
