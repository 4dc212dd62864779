#include "ranking/game_table_listing.h"

#include <algorithm>
#include <string_view>

#include "ranking/play_time.h"
#include "ranking/shown_text.h"
#include "score/sjis_texts.h"

namespace {

constexpr std::string_view rule =
    "------------------------------------------------\n";

// Columns of an entry line, counted from 0.
constexpr std::size_t rank_column = 1;
constexpr std::size_t name_column = 6;
constexpr std::size_t name_width = 16;
// Columns 22-25; column 22 stays blank for scores 0-999.
constexpr std::size_t score_width = 4;
constexpr std::size_t score_gap = 2;
constexpr std::size_t time_width = 8;
constexpr std::size_t date_gap = 2;
constexpr std::size_t date_width = 9;

// The score as signed decimal digits, right-aligned in at least `width`.
std::string_view score_text(std::int16_t score, char (&buffer)[8]) {
  int value = score;
  const bool negative = value < 0;
  if (negative) value = -value;
  char* p = std::end(buffer);
  do {
    *--p = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  if (negative) *--p = '-';
  while (std::end(buffer) - p < static_cast<std::ptrdiff_t>(score_width))
    *--p = ' ';
  return {p, static_cast<std::size_t>(std::end(buffer) - p)};
}

// Up to `width` bytes of a field, up to its terminator, padded with blanks.
void append_field(std::string& out, std::string_view text, std::size_t width) {
  text = text.substr(0, std::min(width, text.find('\0')));
  append_shown(out, text);
  out.append(width - text.size(), ' ');
}

}  // namespace

void append_entry_line(std::string& out, int k, const score_entry& entry) {
  out.append(rank_column, ' ');
  out.push_back(k >= 10 ? static_cast<char>('0' + k / 10 % 10) : ' ');
  out.push_back(static_cast<char>('0' + k % 10));
  out.append(name_column - (rank_column + 2), ' ');
  append_field(out, {entry.name.data(), entry.name.size()}, name_width);
  char digits[8];
  out.append(score_text(entry.score, digits));
  out.append(score_gap, ' ');
  const std::array<char, 8> time = format_play_time(entry.time);
  out.append(time.data(), time_width);
  out.append(date_gap, ' ');
  append_field(out, {entry.date.data(), date_width}, date_width);
  out.push_back('\n');
}

void print_game_table(std::string& out, const score_book& book, int g) {
  out.append(rule);
  out.push_back('<');
  out.append(texts::game_names[static_cast<std::size_t>(g - 1)].sjis);
  out.append(">\n");
  out.append(texts::table_heading.sjis);
  out.push_back('\n');
  out.append(rule);
  const game_table& table = book[static_cast<std::size_t>(g - 1)];
  for (int k = 1; k <= rank_count; ++k)
    append_entry_line(out, k, table[static_cast<std::size_t>(k - 1)]);
}
