#include "text/catalog.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

// Where an English text and its translation stand in the one string.
struct catalog_place {
  std::uint32_t english_at, english_size, translated_at, translated_size;
};

// Made by the build from po/ja.po: ja_texts, ja_places (sorted by the
// English, and one more at the end) and ja_count.
#include "catalog_ja.inc"

catalog_entry entry(std::size_t i) {
  const catalog_place& p = ja_places[i];
  const std::string_view texts(ja_texts, sizeof ja_texts - 1);
  return {texts.substr(p.english_at, p.english_size),
          texts.substr(p.translated_at, p.translated_size)};
}

}  // namespace

std::vector<catalog_entry> japanese_catalog() {
  std::vector<catalog_entry> all;
  for (std::size_t i = 0; i < ja_count; ++i) all.push_back(entry(i));
  return all;
}

std::string_view translation(std::string_view english, language lang) {
  if (lang == language::english) return english;
  std::size_t low = 0;
  std::size_t high = ja_count;
  while (low < high) {
    const std::size_t mid = low + (high - low) / 2;
    const catalog_entry e = entry(mid);
    if (e.english < english)
      low = mid + 1;
    else if (english < e.english)
      high = mid;
    else
      return e.translated;
  }
  return english;
}
