#ifndef TARVO_PLATFORM_DIRECTORY_SEARCH_H
#define TARVO_PLATFORM_DIRECTORY_SEARCH_H

#include <dirent.h>

#include <string>

#include "expansion/directory_search.h"
#include "text/text_form.h"

namespace platform {

// The directory search on Linux. A directory that cannot be opened finds
// nothing, and a failure to read one ends its search. Names come as the
// directory holds them. An entry's kind is read from the directory where it
// tells one, else from stat(2), so that symbolic links are followed and a
// dangling one is nothing. Names match as fnmatch(3) with FNM_NOESCAPE has
// it in Shift-JIS and other locales, and as utf8_pattern.h has it in a UTF-8
// locale, where "?" and "*" match characters, not bytes.
class posix_directory_search final : public directory_search {
 public:
  explicit posix_directory_search(text_form form = text_form::sjis)
      : form_(form) {}
  posix_directory_search(const posix_directory_search&) = delete;
  posix_directory_search& operator=(const posix_directory_search&) = delete;
  ~posix_directory_search() override;

  bool search_first(std::string_view directory, std::string_view pattern,
                    std::uint8_t attributes) override;
  bool search_next() override;
  std::string_view found_name() const override { return name_; }

  bool exists(std::string_view path, std::uint8_t attributes) override;
  bool matches(std::string_view pattern, std::string_view name) const override;

 private:
  void close_directory();
  bool is_wanted_kind(const dirent& entry);
  bool name_matches(const char* name) const;

  text_form form_;
  DIR* dir_ = nullptr;
  std::string directory_;  // as given: "" or ending in "/"
  std::string pattern_;
  std::uint8_t attributes_ = regular_files_mask;
  std::string path_;  // scratch for the path of an entry
  std::string name_;
};

}  // namespace platform

#endif
