/*
 * Walks one directory with readdir and hands out, one call at a time, the entries whose name and
 * kind both match. search_first stores the directory, pattern and mask that later search_next
 * calls read, and the open stream holds the position between them. The stream is closed at the
 * end, on a new search and on destruction.
 */
#include "platform/directory_search.h"

#include <fnmatch.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>

namespace platform {

bool fnmatch_rule(const char* pattern, const char* name) {
  return fnmatch(pattern, name, FNM_NOESCAPE) == 0;
}

namespace {

bool is_kind(mode_t mode, std::uint8_t attributes) {
  // Only a mask equal to directories_mask asks for directories; any other value asks for regular
  // files.
  return attributes == directories_mask ? S_ISDIR(mode) : S_ISREG(mode);
}

}  // namespace

posix_directory_search::~posix_directory_search() { close_directory(); }

void posix_directory_search::close_directory() {
  if (dir_ != nullptr) (void)closedir(dir_);
  dir_ = nullptr;
}

bool posix_directory_search::search_first(std::string_view directory,
                                          std::string_view pattern,
                                          std::uint8_t attributes) {
  // A search may be started before the last one ended; its stream would leak otherwise.
  close_directory();
  directory_ = directory;
  pattern_ = pattern;
  attributes_ = attributes;
  dir_ = opendir(directory_.empty() ? "." : directory_.c_str());
  if (dir_ == nullptr) return false;
  return search_next();
}

bool posix_directory_search::is_wanted_kind(const dirent& entry) {
  const unsigned char wanted =
      attributes_ == directories_mask ? DT_DIR : DT_REG;
  if (entry.d_type == wanted) return true;
  if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN) return false;
  // With an empty directory_ this is the bare name, which stat resolves against the same current
  // directory that "." opened.
  path_.assign(directory_).append(entry.d_name);
  struct stat st;
  return stat(path_.c_str(), &st) == 0 && is_kind(st.st_mode, attributes_);
}

bool posix_directory_search::name_matches(const char* name) const {
  return rule_(pattern_.c_str(), name);
}

bool posix_directory_search::search_next() {
  if (dir_ == nullptr) return false;
  for (;;) {
    errno = 0;
    const dirent* entry = readdir(dir_);
    // The end of the directory and a failure to read it both end the search.
    if (entry == nullptr) break;
    // The name is tested first, so that stat runs only for entries that match.
    if (!name_matches(entry->d_name) || !is_wanted_kind(*entry)) continue;
    name_ = entry->d_name;
    return true;
  }
  close_directory();
  return false;
}

bool posix_directory_search::exists(std::string_view path,
                                    std::uint8_t attributes) {
  path_ = path;
  struct stat st;
  return stat(path_.c_str(), &st) == 0 && is_kind(st.st_mode, attributes);
}

bool posix_directory_search::matches(std::string_view pattern,
                                     std::string_view name) const {
  // The rule needs NUL-terminated strings, which a string_view does not promise.
  const std::string p(pattern);
  const std::string n(name);
  return rule_(p.c_str(), n.c_str());
}

}  // namespace platform
