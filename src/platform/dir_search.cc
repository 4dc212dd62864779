/*
 * Finds the regular files of one directory whose names match a pattern, one name per call.
 * search_first splits the pattern, opens the directory and hands over to search_next, which reads
 * on from where the last call stopped. The open directory is the state they share; it is closed at
 * the end of the listing, by a new search or by the destructor.
 */
#include "platform/dir_search.h"

#include <fnmatch.h>
#include <sys/stat.h>

#include <cerrno>

#include "args/utf8_pattern.h"

namespace platform {

posix_directory_search::~posix_directory_search() { close_directory(); }

void posix_directory_search::close_directory() {
  if (dir_ != nullptr) (void)closedir(dir_);
  dir_ = nullptr;
}

bool posix_directory_search::search_first(std::string_view pattern,
                                          std::size_t directory_length,
                                          std::uint8_t /*attributes*/) {
  close_directory();
  const std::string_view directory = pattern.substr(0, directory_length);
  if (directory.find_first_of("*?") != std::string_view::npos) return false;
  // Only "/" separates directories here. What the directory part holds after
  // its last "/" (up to a "\" or a ":") is part of the names in it.
  const std::size_t slash = directory.rfind('/');
  // For "a/b:c*" with a directory part of four bytes, "a/" is opened, names must start with "b:",
  // and "c*" is matched against what follows.
  const std::size_t split = slash == std::string_view::npos ? 0 : slash + 1;
  directory_ = directory.substr(0, split);
  name_prefix_ = directory.substr(split);
  name_pattern_ = pattern.substr(directory_length);
  dir_ = opendir(directory_.empty() ? "." : directory_.c_str());
  if (dir_ == nullptr) return false;
  return search_next();
}

bool posix_directory_search::is_regular_file(const dirent& entry) const {
  if (entry.d_type == DT_REG) return true;
  // The type in the entry saves a stat for most files. Links and entries of unknown type need one,
  // and as stat follows links, a link to a regular file counts while a broken one does not.
  if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN) return false;
  struct stat st;
  const std::string path = directory_ + entry.d_name;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool posix_directory_search::matches(const char* name) const {
  if (form_ == text_form::utf8)
    return utf8_pattern_matches(name_pattern_, name);
  // FNM_NOESCAPE makes a backslash in the pattern an ordinary character.
  return fnmatch(name_pattern_.c_str(), name, FNM_NOESCAPE) == 0;
}

bool posix_directory_search::search_next() {
  if (dir_ == nullptr) return false;
  for (;;) {
    errno = 0;
    const dirent* entry = readdir(dir_);
    // The end of the directory and a failure to read it both end the search.
    if (entry == nullptr) break;
    const std::string_view name = entry->d_name;
    // Names that begin with a dot are passed over, "." and ".." among them.
    if (name[0] == '.' || !name.starts_with(name_prefix_)) continue;
    const char* rest = entry->d_name + name_prefix_.size();
    if (!matches(rest)) continue;
    if (!is_regular_file(*entry)) continue;
    name_ = rest;
    return true;
  }
  // This also clears dir_, so a further call returns false at once.
  close_directory();
  return false;
}

}  // namespace platform
