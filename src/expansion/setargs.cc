#include "expansion/setargs.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "expansion/command_splitter.h"
#include "expansion/path_pattern.h"

namespace {

constexpr char shared_empty[] = "";
constexpr char heap_exhausted[] = "not enought mem\r\n";

// Entries collect here, entry 0 first, their bytes one after another, until
// the list is made at the end in one block.
class slot_table {
 public:
  // Room for `bytes` of entries before the first growth.
  explicit slot_table(std::size_t bytes) { bytes_.reserve(bytes); }
  slot_table(const slot_table&) = delete;
  slot_table& operator=(const slot_table&) = delete;

  void append(std::string_view directory, std::string_view name,
              bool from_pattern = false) {
    push(bytes_.size(), from_pattern);
    bytes_.append(directory).append(name).push_back('\0');
  }

  // Entry 0 where it is the shared empty string.
  void append_shared_empty() { push(shared_empty_at); }

  int count() const { return count_; }

  void sort_from(int first) {
    std::sort(starts_.begin() + first, starts_.begin() + count_,
              [this](std::size_t a, std::size_t b) {
                return compare_names(bytes_.data() + a, bytes_.data() + b) < 0;
              });
  }

  arg_list finish() const {
    const std::size_t vector_bytes = sizeof(const char*) * (count_ + 1);
    auto vector =
        static_cast<const char**>(xmalloc(vector_bytes + bytes_.size()));
    char* strings = reinterpret_cast<char*>(vector) + vector_bytes;
    std::memcpy(strings, bytes_.data(), bytes_.size());
    for (int i = 0; i < count_; ++i)
      vector[i] =
          starts_[i] == shared_empty_at ? shared_empty : strings + starts_[i];
    vector[count_] = nullptr;
    arg_list list(count_, vector);
    list.from_pattern = from_pattern_;
    return list;
  }

 private:
  static constexpr std::size_t shared_empty_at = SIZE_MAX;

  // The count is checked before the store, so that no entry lands past the
  // table; the one that would be the 1024th stops the expansion.
  void push(std::size_t start, bool from_pattern = false) {
    if (count_ >= max_arg_entries) throw expansion_stop{"too many args\r\n"};
    from_pattern_[count_] = from_pattern;
    starts_[count_++] = start;
  }

  std::string bytes_;  // each entry's, then a NUL
  // Where each entry starts in `bytes_`; only [0, count_) are read.
  std::array<std::size_t, max_arg_entries> starts_;
  std::array<bool, max_arg_entries + 1> from_pattern_{};
  int count_ = 0;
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

arg_list::~arg_list() { std::free(static_cast<void*>(arg_vector)); }

bool program_path_kept(std::string_view path, int platform_version) {
  constexpr std::size_t longest = 125;
  return platform_version >= 3 && path.size() <= longest;
}

arg_list expand_args(std::string_view text, std::uint8_t attributes,
                     directory_search& search, std::string_view program_path,
                     int platform_version) {
  text = trimmed_command_text(text);
  try {
    // Plain arguments take the text's bytes and a NUL each, about.
    slot_table slots(program_path.size() + text.size() + 64);
    if (program_path_kept(program_path, platform_version))
      slots.append({}, program_path);
    else
      slots.append_shared_empty();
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
  } catch (const std::bad_alloc&) {
    arg_list failed;
    failed.failure = heap_exhausted;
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
  if (block == nullptr) throw expansion_stop{heap_exhausted};
  return block;
}
