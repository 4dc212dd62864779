#include "ranking/game_table_listing.h"

#include <cstring>
#include <string_view>

#include "ranking/digits.h"
#include "ranking/play_time.h"
#include "text/shown_field.h"
#include "text/sjis_texts.h"

// Lines are built by copying a line of blanks and patching each field into
// it: the listing is nearly all the work a display does.

namespace {

constexpr std::string_view rule =
    "------------------------------------------------\n";

// Columns of an entry line, counted from 0.
constexpr std::size_t name_column = 6;
constexpr std::size_t name_width = 16;
constexpr std::size_t score_column = 22;  // stays blank for scores 0-999
constexpr std::size_t score_width = 4;
constexpr std::size_t time_column = 28;
constexpr std::size_t date_column = 38;
constexpr std::size_t date_width = 9;
constexpr std::size_t line_end_column = 47;

// An entry line is 48 bytes, or 50 with a score of six characters; the
// blanks it starts from cover that.
constexpr std::size_t line_room = 64;
constexpr auto blank_line = [] {
  std::array<char, line_room> line{};
  line.fill(' ');
  return line;
}();

constexpr std::size_t heading_room = 2 * rule.size() + 4 + 16 + 48 + 1;
constexpr std::size_t table_room = heading_room + rank_count * line_room;

// Puts the score's last digit in column 25; returns by how many columns a
// number too wide for columns 22-25 widens the line.
std::size_t put_score(char* line, std::int16_t score) {
  if (score >= 0 && score <= 999) {
    std::memcpy(line + score_column, score_columns[score].data(), score_width);
    return 0;
  }
  char digits[8];
  char* p = std::end(digits);
  int value = score < 0 ? -score : score;
  do {
    *--p = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  if (score < 0) *--p = '-';
  while (std::end(digits) - p < static_cast<std::ptrdiff_t>(score_width))
    *--p = ' ';
  const auto length = static_cast<std::size_t>(std::end(digits) - p);
  std::memcpy(line + score_column, p, length);
  return length - score_width;
}

// The four heading lines of each game.
struct heading {
  std::array<char, heading_room> bytes;
  std::size_t size;
  operator std::string_view() const { return {bytes.data(), size}; }
};

constexpr heading make_heading(std::string_view game_name) {
  heading h{};
  const std::string_view parts[] = {
      rule, "<", game_name, ">\n", texts::table_heading.sjis, "\n", rule};
  for (const std::string_view part : parts)
    for (const char c : part) h.bytes[h.size++] = c;
  return h;
}

constexpr std::array<heading, game_count> make_headings() {
  std::array<heading, game_count> all{};
  for (std::size_t g = 0; g < all.size(); ++g)
    all[g] = make_heading(texts::game_names[g].sjis);
  return all;
}

constexpr std::array<heading, game_count> headings = make_headings();

char* put(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

// Written once for every entry listed, so it is inlined into the table loop.
[[gnu::always_inline]] inline char* put_line(char* out, int k,
                                             const score_entry& entry) {
  std::memcpy(out, blank_line.data(), blank_line.size());
  std::memcpy(out + 1, two_digits[k].data(), 2);
  if (k < 10) out[1] = ' ';
  shown_field::put<name_width>(out + name_column, entry.name.data());
  const std::size_t wider = put_score(out, entry.score);
  put_play_time(out + time_column + wider, entry.time);
  shown_field::put<date_width>(out + date_column + wider, entry.date.data());
  out[line_end_column + wider] = '\n';
  return out + line_end_column + wider + 1;
}

}  // namespace

void append_entry_line(text_buffer& out, int k, const score_entry& entry) {
  out.commit(put_line(out.room(line_room), k, entry));
}

void print_game_table(text_buffer& out, const score_book& book, int g) {
  char* p =
      put(out.room(table_room), headings[static_cast<std::size_t>(g - 1)]);
  const game_table& table = book[static_cast<std::size_t>(g - 1)];
  for (int k = 1; k <= rank_count; ++k)
    p = put_line(p, k, table[static_cast<std::size_t>(k - 1)]);
  out.commit(p);
}
