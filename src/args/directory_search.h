// The directory search that wildcard expansion asks, in two steps.
#ifndef TARVO_ARGS_DIRECTORY_SEARCH_H
#define TARVO_ARGS_DIRECTORY_SEARCH_H

#include <cstddef>
#include <cstdint>
#include <string_view>

// One search's record: it keeps the state from the first match to the next.
class directory_search {
 public:
  virtual ~directory_search() = default;

  // Starts a search for `pattern`, whose first `directory_length` bytes are
  // its directory part as typed. Attribute mask 0 asks for ordinary files
  // only. True when there is a first match.
  virtual bool search_first(std::string_view pattern,
                            std::size_t directory_length,
                            std::uint8_t attributes) = 0;
  // True when there is a further match.
  virtual bool search_next() = 0;
  // The current match's name, without any directory.
  virtual std::string_view found_name() const = 0;
};

#endif
