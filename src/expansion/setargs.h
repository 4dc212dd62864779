// Building the argument list from the raw command text: splitting, quoting,
// and wildcard arguments replaced by the sorted paths of the files they
// match.
#ifndef TARVO_EXPANSION_SETARGS_H
#define TARVO_EXPANSION_SETARGS_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/directory_search.h"

// Given as the first argument, it has every argument taken as typed: no
// pattern is expanded. The list is built before the options are read, so
// start-up looks for it there (platform::command_text), and the option
// parser takes it there alone.
inline constexpr std::string_view literal_option = "--literal";

// At most this many entries, entry 0 included; the null after them is not
// counted.
inline constexpr int max_arg_entries = 1023;

// The argument list: arg_vector[0] is the program's path or "", entries 1 to
// arg_count - 1 the arguments, then a null. It owns its vector and strings,
// allocated in one block at exactly their size, and frees it when it goes.
class arg_list {
 public:
  arg_list() = default;
  arg_list(int count, const char** vector)
      : arg_count(count), arg_vector(vector) {}
  arg_list(arg_list&& other) noexcept;
  arg_list& operator=(arg_list&&) = delete;
  ~arg_list();

  int arg_count = 0;
  const char** arg_vector = nullptr;
  // Entry i is a name that a pattern gave: a file, whatever its first byte.
  std::array<bool, max_arg_entries + 1> from_pattern{};
  // Why the list could not be built ("too many args\r\n", "not enought
  // mem\r\n"), for the caller to tell after "setargv: " and end the run
  // with status 1; null when it was. A list that failed is empty.
  const char* failure = nullptr;
};

// Whether entry 0 is a copy of the program's path `path`; else it is the
// shared empty string, on a platform older than version 3 or for a path
// over 125 bytes.
bool program_path_kept(std::string_view path, int platform_version);

// Splits the text and expands its patterns, `attributes` asking for the
// kind of entry the last component of a pattern takes. `program_path` and
// `platform_version` give entry 0. The list fails (arg_list::failure) when
// it would reach 1024 entries or the heap is exhausted.
arg_list expand_args(std::string_view text, std::uint8_t attributes,
                     directory_search& search, std::string_view program_path,
                     int platform_version);

// Start-up: builds the list from the command tail with attribute mask 0,
// regular files.
arg_list setargv(std::string_view command_tail, directory_search& search,
                 std::string_view program_path, int platform_version);

// Orders names by unsigned byte value, at the first byte where they differ:
// negative, zero or positive. A string sorts before every longer one that
// begins with it.
int compare_names(const char* a, const char* b);

// What stops an expansion: the text of its failure.
struct expansion_stop {
  const char* message;
};

// Heap allocation that throws expansion_stop when the heap is exhausted.
void* xmalloc(std::size_t size);

#endif
