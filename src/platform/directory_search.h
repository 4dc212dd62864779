// The directory search that wildcard expansion asks, one directory at a
// time, in two steps, and the one on Linux that the program uses; the tests
// fake the first (tests/fakes.h).
#ifndef TARVO_PLATFORM_DIRECTORY_SEARCH_H
#define TARVO_PLATFORM_DIRECTORY_SEARCH_H

#include <dirent.h>

#include <cstdint>
#include <string>
#include <string_view>

// The locale's rule for whether a file name matches a pattern's component,
// both NUL-terminated. The expansion chooses it (name_rule_of).
using name_rule = bool (*)(const char* pattern, const char* name);

// Attribute masks: 0 asks for regular files, the directory bit for
// directories, symbolic links followed either way.
inline constexpr std::uint8_t regular_files_mask = 0;
inline constexpr std::uint8_t directories_mask = 0x10;

// One search's record: it keeps the state from the first match to the next.
class directory_search {
 public:
  virtual ~directory_search() = default;

  // Starts a search of `directory` (a path as typed that ends in "/", or ""
  // for the current directory) for the entries of the kind `attributes`
  // asks for whose names match the component `pattern`. Every such name
  // counts, "." and ".." and the others beginning with "." included. True
  // when there is a first match.
  virtual bool search_first(std::string_view directory,
                            std::string_view pattern,
                            std::uint8_t attributes) = 0;
  // True when there is a further match.
  virtual bool search_next() = 0;
  // The current match's name, without any directory.
  virtual std::string_view found_name() const = 0;

  // Whether `path` names an entry of the kind `attributes` asks for.
  virtual bool exists(std::string_view path, std::uint8_t attributes) = 0;
  // Whether `name` matches the component `pattern` by the rule search_first
  // uses.
  virtual bool matches(std::string_view pattern,
                       std::string_view name) const = 0;
};

namespace platform {

// fnmatch(3) with FNM_NOESCAPE: the C library's rule, a byte at a time, as
// the Shift-JIS and other locales that are not UTF-8 have it.
bool fnmatch_rule(const char* pattern, const char* name);

// The directory search on Linux. A directory that cannot be opened finds
// nothing, and a failure to read one ends its search. Names come as the
// directory holds them. An entry's kind is read from the directory where it
// tells one, else from stat(2), so that symbolic links are followed and a
// dangling one is nothing. Names match by the rule it is given.
class posix_directory_search final : public directory_search {
 public:
  explicit posix_directory_search(name_rule rule = fnmatch_rule)
      : rule_(rule) {}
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

  name_rule rule_;
  DIR* dir_ = nullptr;
  std::string directory_;  // as given: "" or ending in "/"
  std::string pattern_;
  std::uint8_t attributes_ = regular_files_mask;
  std::string path_;  // scratch for the path of an entry
  std::string name_;
};

}  // namespace platform

#endif
