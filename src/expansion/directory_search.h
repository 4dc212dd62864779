// The directory search that wildcard expansion asks, one directory at a
// time, in two steps; and the locale's matching rule.
#ifndef TARVO_EXPANSION_DIRECTORY_SEARCH_H
#define TARVO_EXPANSION_DIRECTORY_SEARCH_H

#include <cstddef>
#include <cstdint>
#include <string_view>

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
  // Whether `name` matches the component `pattern` by the locale's rules,
  // the ones search_first uses.
  virtual bool matches(std::string_view pattern,
                       std::string_view name) const = 0;
};

#endif
