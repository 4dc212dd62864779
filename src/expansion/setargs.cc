#include "expansion/setargs.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "expansion/command_splitter.h"
#include "expansion/path_pattern.h"

namespace {

constexpr char shared_empty[] = "";

// Entries collect here, entry 0 first, until the vector is made at the end.
class slot_table {
 public:
  slot_table() = default;
  slot_table(const slot_table&) = delete;
  slot_table& operator=(const slot_table&) = delete;
  // An expansion that stopped frees what it had made.
  ~slot_table() {
    if (finished_) return;
    for (int i = 0; i < count_; ++i)
      if (slots_[i] != shared_empty) std::free(const_cast<char*>(slots_[i]));
  }

  void append(std::string_view directory, std::string_view name,
              bool from_pattern = false) {
    char* block =
        static_cast<char*>(xmalloc(directory.size() + name.size() + 1));
    char* end = std::copy(directory.begin(), directory.end(), block);
    *std::copy(name.begin(), name.end(), end) = '\0';
    push(block, from_pattern);
  }

  // The count is checked before the store, so that no entry lands past the
  // table; the one that would be the 1024th stops the expansion (and is
  // freed here, as the table does not hold it).
  void push(const char* entry, bool from_pattern = false) {
    if (count_ >= max_arg_entries) {
      if (entry != shared_empty) std::free(const_cast<char*>(entry));
      throw expansion_stop{"too many args\r\n"};
    }
    from_pattern_[count_] = from_pattern;
    slots_[count_++] = entry;
  }

  int count() const { return count_; }

  void sort_from(int first) {
    std::sort(
        slots_.begin() + first, slots_.begin() + count_,
        [](const char* a, const char* b) { return compare_names(a, b) < 0; });
  }

  arg_list finish() {
    slots_[count_] = nullptr;
    const std::size_t bytes = sizeof(const char*) * (count_ + 1);
    auto vector = static_cast<const char**>(xmalloc(bytes));
    std::memcpy(vector, slots_.data(), bytes);
    finished_ = true;
    arg_list list(count_, vector);
    list.from_pattern = from_pattern_;
    return list;
  }

 private:
  std::array<const char*, max_arg_entries + 1>
      slots_;  // only [0, count_] are read
  std::array<bool, max_arg_entries + 1> from_pattern_{};
  int count_ = 0;
  bool finished_ = false;  // the list owns the entries
};

// The paths that a directory component takes each of `paths` to: for a
// wildcard, each directory whose name it matches; otherwise the component
// as typed, left for the next search to find or not.
std::vector<std::string> step_into(const std::vector<std::string>& paths,
                                   const path_component& part,
                                   directory_search& search) {
  std::vector<std::string> next;
  const bool wildcard = has_wildcard(part.text, search);
  for (const std::string& path : paths) {
    if (!wildcard) {
      next.push_back(path);
      next.back().append(part.text).append(part.separators);
      continue;
    }
    for (bool more = search.search_first(path, part.text, directories_mask);
         more; more = search.search_next()) {
      const std::string_view name = search.found_name();
      if (!may_take_name(name, part.text, false)) continue;
      next.push_back(path);
      next.back().append(name).append(part.separators);
    }
  }
  return next;
}

// The names that the last component gives in `directory`, appended.
void append_last(const std::string& directory, const path_component& part,
                 std::uint8_t attributes, directory_search& search,
                 slot_table& slots) {
  if (!has_wildcard(part.text, search)) {
    if (search.exists(directory + std::string(part.text), attributes))
      slots.append(directory, part.text, true);
    return;
  }
  for (bool more = search.search_first(directory, part.text, attributes); more;
       more = search.search_next()) {
    const std::string_view name = search.found_name();
    if (may_take_name(name, part.text, true))
      slots.append(directory, name, true);
  }
}

// A pattern stands, where it was typed, for the paths it matches, sorted by
// their bytes: up to its first component with a wildcard the path is taken
// as typed, then each component with a wildcard is matched against the
// directory it stands in. A pattern that matches nothing, or holds no
// wildcard after all, stands for itself.
void expand_pattern(const std::string& token, std::uint8_t attributes,
                    directory_search& search, slot_table& slots) {
  const std::vector<path_component> parts = path_components(token);
  auto part = parts.begin();
  while (part != parts.end() && !has_wildcard(part->text, search)) ++part;
  if (part == parts.end()) {
    slots.append({}, token);
    return;
  }
  std::vector<std::string> paths = {token.substr(
      0, static_cast<std::size_t>(part->text.data() - token.data()))};
  for (; part + 1 != parts.end() && !paths.empty(); ++part)
    paths = step_into(paths, *part, search);
  const int first = slots.count();
  for (const std::string& directory : paths)
    append_last(directory, parts.back(), attributes, search, slots);
  if (slots.count() == first)
    slots.append({}, token);
  else
    slots.sort_from(first);
}

}  // namespace

arg_list::arg_list(arg_list&& other) noexcept
    : arg_count(other.arg_count),
      arg_vector(other.arg_vector),
      from_pattern(other.from_pattern),
      failure(other.failure) {
  other.arg_count = 0;
  other.arg_vector = nullptr;
}

arg_list::~arg_list() {
  if (arg_vector == nullptr) return;
  for (int i = 0; i < arg_count; ++i)
    if (arg_vector[i] != shared_empty)
      std::free(const_cast<char*>(arg_vector[i]));
  std::free(static_cast<void*>(arg_vector));
}

const char* copy_program_path(std::string_view path, int platform_version) {
  constexpr std::size_t longest = 125;
  if (platform_version < 3 || path.size() > longest) return shared_empty;
  char* copy = static_cast<char*>(xmalloc(path.size() + 1));
  *std::copy(path.begin(), path.end(), copy) = '\0';
  return copy;
}

arg_list expand_args(std::string_view text, std::uint8_t attributes,
                     directory_search& search, std::string_view program_path,
                     int platform_version) {
  text = trimmed_command_text(text);
  try {
    slot_table slots;
    slots.push(copy_program_path(program_path, platform_version));
    std::size_t pos = 0;
    std::string token;
    token.reserve(text.size());
    bool is_pattern = false;
    while (next_token(text, pos, token, is_pattern)) {
      if (is_pattern)
        expand_pattern(token, attributes, search, slots);
      else
        slots.append({}, token);
    }
    return slots.finish();
  } catch (const expansion_stop& stop) {
    arg_list failed;
    failed.failure = stop.message;
    return failed;
  }
}

arg_list setargv(std::string_view command_tail, directory_search& search,
                 std::string_view program_path, int platform_version) {
  return expand_args(command_tail, regular_files_mask, search, program_path,
                     platform_version);
}

int compare_names(const char* a, const char* b) {
  // strcmp compares bytes as unsigned values and stops at the first
  // difference, which is the order wanted; the library does it a word or a
  // vector at a time, which matters when a pattern matches many names.
  return std::strcmp(a, b);
}

void* xmalloc(std::size_t size) {
  void* block = std::malloc(size);
  if (block == nullptr) throw expansion_stop{"not enought mem\r\n"};
  return block;
}
