#include "text/system_error.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>

namespace {

constexpr system_error_entry japanese_entries[] = {
#include "text/system_error_ja.inc"
};

}  // namespace

std::span<const system_error_entry> japanese_system_errors() {
  return japanese_entries;
}

std::string_view system_error_text(int error, language lang) {
  if (lang == language::japanese) {
    const auto* const end = std::end(japanese_entries);
    const auto* const at = std::lower_bound(
        std::begin(japanese_entries), end, error,
        [](const system_error_entry& e, int value) { return e.error < value; });
    if (at != end && at->error == error) return at->japanese;
  }
  return std::strerror(error);
}
