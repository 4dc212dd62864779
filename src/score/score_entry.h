// One ranked result, the rankings of the seven games, and the value of a
// ranking slot that holds no result.
#ifndef TARVO_SCORE_SCORE_ENTRY_H
#define TARVO_SCORE_SCORE_ENTRY_H

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "text/sjis_texts.h"

inline constexpr int game_count = 7;
inline constexpr int rank_count = 10;

struct score_entry {
  // Up to 16 bytes of Shift-JIS text, then NUL; byte 16 is always NUL.
  std::array<char, 17> name;
  std::int16_t score;
  std::int32_t time;  // seconds
  // 9 bytes of text, then NUL.
  std::array<char, 10> date;

  friend bool operator==(const score_entry&, const score_entry&) = default;
};

// Rank 1 first.
using game_table = std::array<score_entry, rank_count>;
// Game 1 first.
using score_book = std::array<game_table, game_count>;

// The text of a NUL-terminated field, up to its terminator.
template <std::size_t N>
constexpr std::string_view field_text(const std::array<char, N>& field) {
  std::size_t n = 0;
  while (n < N && field[n] != '\0') ++n;
  return {field.data(), n};
}

// Whether two NUL-terminated fields hold the same text, up to their
// terminators: field_text(a) == field_text(b), without measuring either.
template <std::size_t N>
constexpr bool same_field(const std::array<char, N>& a,
                          const std::array<char, N>& b) {
  for (std::size_t i = 0; i < N; ++i) {
    if (a[i] != b[i]) return false;
    if (a[i] == '\0') return true;
  }
  return true;
}

namespace detail {
constexpr score_entry make_empty_entry() {
  score_entry e{};
  std::copy(texts::nobody.sjis.begin(), texts::nobody.sjis.end(),
            e.name.begin());
  e.time = 86399;
  constexpr std::string_view date = "'00/00/00";
  std::copy(date.begin(), date.end(), e.date.begin());
  return e;
}
}  // namespace detail

// " (誰でもない) ", 0 points, 23:59:59, '00/00/00.
inline constexpr score_entry empty_entry = detail::make_empty_entry();

// Whether two entries are the same result: their name, points, play time
// and date are equal, the name and the date up to their terminators, since
// what lies after a terminator is no part of the entry. Points and play
// time tell most entries apart before the texts are looked at.
constexpr bool same_entry(const score_entry& a, const score_entry& b) {
  return a.score == b.score && a.time == b.time && same_field(a.name, b.name) &&
         same_field(a.date, b.date);
}

// Whether the slot holds no result: same_entry(e, empty_entry). The empty
// entry's name and date are compared whole with their terminators, which
// is the same and costs no search for the NUL: every entry listed is
// asked.
constexpr bool is_empty_entry(const score_entry& e) {
  constexpr std::size_t name_size = texts::nobody.sjis.size() + 1;
  constexpr std::size_t date_size = field_text(empty_entry.date).size() + 1;
  static_assert(name_size <= sizeof e.name && date_size <= sizeof e.date);
  return e.score == empty_entry.score && e.time == empty_entry.time &&
         std::equal(e.name.begin(), e.name.begin() + name_size,
                    empty_entry.name.begin()) &&
         std::equal(e.date.begin(), e.date.begin() + date_size,
                    empty_entry.date.begin());
}

// Whether every place of every game of `result` holds the entry `book`
// holds there (same_entry): a run whose result does is no change to the
// file, which then is not written at all, so that its inode, times and
// attributes stay and a sync tool has nothing to copy.
constexpr bool holds_same_entries(const score_book& book,
                                  const score_book& result) {
  for (std::size_t g = 0; g < book.size(); ++g)
    for (std::size_t r = 0; r < book[g].size(); ++r)
      if (!same_entry(book[g][r], result[g][r])) return false;
  return true;
}

// Every slot of every game the empty entry.
inline void fill_with_empty(score_book& book) {
  for (game_table& table : book) table.fill(empty_entry);
}

#endif
