#include "text/catalog.h"

#include <algorithm>
#include <array>

namespace {

// Made by the build from po/ja.po: `constexpr catalog_entry ja_entries[]`.
#include "catalog_ja.inc"

}  // namespace

std::span<const catalog_entry> japanese_catalog() { return ja_entries; }

std::string_view translation(std::string_view english, language lang) {
  if (lang == language::english) return english;
  const auto* const end = std::end(ja_entries);
  const auto* const at = std::lower_bound(
      std::begin(ja_entries), end, english,
      [](const catalog_entry& e, std::string_view s) { return e.english < s; });
  return at != end && at->english == english ? at->translated : english;
}
