#ifndef TARVO_PLATFORM_DIR_SEARCH_H
#define TARVO_PLATFORM_DIR_SEARCH_H

#include <dirent.h>

#include <string>

#include "args/directory_search.h"
#include "text/text_form.h"

namespace platform {

// The directory search on Linux. The directory part is read as typed (the
// current directory when it is empty); a name matches when fnmatch(3) with
// the pattern's name part does. Since only "/" separates directories here, a
// directory part such as "a\" or "c:" names the files of its "/"-directory
// whose names begin with it, so that the part and a reported name together
// always make the path of a file that exists. Only regular files count,
// symbolic links followed, and no name that begins with ".". A directory part
// holding a wildcard, or one that cannot be opened, finds nothing. In a
// UTF-8 locale "?" and "*" match characters, not bytes (utf8_pattern.h).
class posix_directory_search final : public directory_search {
 public:
  explicit posix_directory_search(text_form form = text_form::sjis)
      : form_(form) {}
  posix_directory_search(const posix_directory_search&) = delete;
  posix_directory_search& operator=(const posix_directory_search&) = delete;
  ~posix_directory_search() override;

  bool search_first(std::string_view pattern, std::size_t directory_length,
                    std::uint8_t attributes) override;
  bool search_next() override;
  std::string_view found_name() const override { return name_; }

 private:
  void close_directory();
  bool is_regular_file(const dirent& entry) const;

  bool matches(const char* name) const;

  text_form form_;
  DIR* dir_ = nullptr;
  std::string directory_;    // up to and including the last "/", or ""
  std::string name_prefix_;  // the rest of the directory part
  std::string name_pattern_;
  std::string name_;
};

}  // namespace platform

#endif
